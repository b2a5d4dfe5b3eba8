// VstPkt driven as a user does: focus by keyboard and mouse, Ctrl+C, double-click; and its
// model under QAbstractItemModelTester.
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <vector>

#include "window/field_view.h"

namespace qarnolog {

// Each private slot below is run as a test by QTEST_MAIN and builds its own view or model, so no
// test depends on state left by another.
class FieldViewTest : public QObject {
  Q_OBJECT

 private:
  // Root (1-30) with "Seq" (2-5), a "Data" group (18-30) holding a collapsed "Item" with a
  // length leaf, and a node without positions.
  static FieldTree SampleTree() {
    FieldTree tree;
    // Nodes get ids in the order they are appended, and the tests use those ids: root 0, Seq 1,
    // Data 2, Item 3, Length 4, Broken 5.
    const NodeId root = tree.append(kNoNode, {"QARNO_BEX_COM_CLI_HELLO", "", 1, 30});
    tree.append(root, {"Seq", "5", 2, 5});
    const NodeId data = tree.append(root, {"Data", "", 18, 30});
    // Item is never passed to setExpanded, so it stays collapsed and its Length child is hidden
    // until something expands it.
    const NodeId item = tree.append(data, {"Item", "", 18, 30}, kMarkGroup);
    tree.append(item, {"Length", "4", 22, 25}, kMarkLength);
    // Focusing this node must emit nothing, because a last position below the first makes no byte
    // range.
    tree.append(root, {"Broken", "", 9, 3});  // LastPos below FirstPos
    tree.setExpanded(root, true);
    tree.setExpanded(data, true);
    return tree;
  }

  static void Focus(FieldView& view, const QString& text) {
    // MatchRecursive searches nested rows too, and the hit limit of 1 takes the first match. The
    // text to match is the shown label: "name=value" when the node has a value, the bare name
    // otherwise.
    const QModelIndexList found = view.model()->match(view.model()->index(0, 0), Qt::DisplayRole,
                                                      text, 1, Qt::MatchRecursive);
    // A failed QVERIFY here returns only from this helper, but the failure is still recorded for
    // the calling test.
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(found[0]).center());
  }

 private slots:
  void modelPassesTheTester() {
    FieldTreeModel model;
    // The tester is attached before setTree, so it checks the model's change signals during both
    // setTree and clear.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTree(SampleTree());
    QCOMPARE(model.rowCount(), 1);
    // The root has three children: Seq, Data and Broken.
    QCOMPARE(model.rowCount(model.index(0, 0)), 3);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("QARNO_BEX_COM_CLI_HELLO"));
    QCOMPARE(model.index(0, 0, model.index(0, 0)).data().toString(), QStringLiteral("Seq=5"));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
  }

  void showsTheExpandedStateOfTheTree() {
    FieldView view;
    view.showTree(SampleTree());
    const FieldTreeModel& model = view.fieldModel();
    // The view mirrors the tree's expanded flags: root (0) and Data (2) are expanded, Item (3) is
    // not.
    QVERIFY(view.isExpanded(model.indexOf(0)));
    QVERIFY(view.isExpanded(model.indexOf(2)));
    QVERIFY(!view.isExpanded(model.indexOf(3)));
  }

  void focusReportsTheFieldsBytes() {
    FieldView view;
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showTree(SampleTree());
    // The spy is made after showTree, so only the clicks and keys below are counted.
    QSignalSpy spy(&view, &FieldView::fieldFocused);
    Focus(view, "Seq=5");
    QCOMPARE(spy.size(), 1);
    const auto range = spy[0][0].value<ByteRange>();
    // Positions 2 to 5 come back as range 1 to 4, one less at each end. In the same way, Data at
    // 18 is reported from 17.
    QCOMPARE(range.first, 1u);
    QCOMPARE(range.last, 4u);
    // Down moves the focus to "Data" just as a click would.
    QTest::keyClick(&view, Qt::Key_Down);
    // Down moves from Seq to the next visible row, Data, and emits a second signal.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[1][0].value<ByteRange>().first, 17u);
    // A node whose positions make no range says nothing.
    Focus(view, "Broken");
    QCOMPARE(spy.size(), 2);
  }

  void ctrlCCopiesTheFocusedField() {
    FieldView view;
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showTree(SampleTree());
    Focus(view, "Seq=5");
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    // "before" marks the clipboard: Ctrl+Shift+C and Ctrl+Alt+C must leave it alone, and only
    // plain Ctrl+C copies.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("before"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("before"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("Seq=5"));
    Focus(view, "Data");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // A node without a value copies its name alone, with no "=".
    QCOMPARE(clipboard->text(), QStringLiteral("Data"));
  }

  void tooltipOnlyForCutOffText() {
    FieldView view;
    // The narrow width makes the long label elided, while "Short" still fits.
    view.resize(140, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    FieldTree tree;
    const NodeId root = tree.append(kNoNode, {"Root", "", 1, 20});
    tree.append(root, {"Short", "", 1, 1});
    tree.append(root, {"Server key", "a value far too long for a narrow tree", 2, 9});
    tree.setExpanded(root, true);
    view.showTree(std::move(tree));
    const auto tipAt = [&](NodeId node) {
      const QPoint pos = view.visualRect(view.fieldModel().indexOf(node)).center();
      // A help event is sent straight to the viewport instead of hovering the mouse, so the result
      // does not wait on tooltip timers.
      QHelpEvent help(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
      QCoreApplication::sendEvent(view.viewport(), &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Node 1 fits, so it gets no tooltip. Node 2 is cut off, so its tooltip holds the whole
    // "name=value".
    QCOMPARE(tipAt(1), QString());
    QCOMPARE(tipAt(2), QStringLiteral("Server key=a value far too long for a narrow tree"));
  }

  // The filter entries hand the clicked node's name and value over with their mode; a node whose
  // name no expression can write has them disabled.
  void filterEntriesNameTheClickedNode() {
    FieldView view;
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    FieldTree tree;
    const NodeId root = tree.append(kNoNode, {"Root", "", 1, 20});
    tree.append(root, {"Seq", "5", 2, 5});
    tree.append(root, {"Data", "", 18, 20});
    // This is node 3, the one whose filter entry is expected to be disabled.
    tree.append(root, {"odd]name", "x", 6, 7});  // `]` cannot stand inside `[...]`
    tree.setExpanded(root, true);
    view.showTree(std::move(tree));
    struct Requested {
      ComposeMode mode;
      QString name;
      QString value;
    };
    std::vector<Requested> requested;
    connect(&view, &FieldView::fieldFilterRequested, this,
            [&](ComposeMode mode, const QString& name, const QString& value) {
              requested.push_back({mode, name, value});
            });
    struct Case {
      NodeId node;
      const char16_t* entry;
      bool enabled;
      ComposeMode mode;
      const char* name;
      const char* value;
    };
    // clang-format off
    const Case cases[] = {
        {1, u"Filter on this value",  true,  ComposeMode::Replace, "Seq",  "5"},
        {1, u"\u2026and this value", true,  ComposeMode::And,     "Seq",  "5"},
        {2, u"\u2026or this value",  true,  ComposeMode::Or,      "Data", ""},
        {2, u"\u2026not this value", true,  ComposeMode::AndNot,  "Data", ""},
        {3, u"Filter on this value",  false, {},                   "",     ""},
    };
    // clang-format on
    for (const Case& c : cases) {
      requested.clear();
      const QPoint pos = view.visualRect(view.fieldModel().indexOf(c.node)).center();
      bool seen = false;
      // Opening the context menu blocks in the menu's own event loop. This zero-delay timer fires
      // inside that loop, checks and triggers the entry, then closes the menu so sendEvent can
      // return.
      QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        seen = true;
        for (QAction* action : menu->actions()) {
          // Entries are matched by their exact text, so only the entry named by the case is
          // checked.
          if (action->text() != QString::fromUtf16(c.entry)) continue;
          QCOMPARE(action->isEnabled(), c.enabled);
          if (c.enabled) action->trigger();
        }
        menu->close();
      });
      QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view.viewport()->mapToGlobal(pos));
      QApplication::sendEvent(view.viewport(), &event);
      // If seen is still false, no popup menu opened for the event.
      QVERIFY(seen);
      QCOMPARE(requested.size(), c.enabled ? std::size_t{1} : std::size_t{0});
      // A disabled entry sends no request, so there are no fields to compare.
      if (!c.enabled) continue;
      QCOMPARE(requested[0].mode, c.mode);
      QCOMPARE(requested[0].name, QString::fromUtf8(c.name));
      QCOMPARE(requested[0].value, QString::fromUtf8(c.value));
    }
  }

  void doubleClickExpandsEveryNode() {
    FieldView view;
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showTree(SampleTree());
    const QModelIndex seq = view.fieldModel().indexOf(1);
    // The double-click lands on Seq, a leaf, yet every node is expanded, including the collapsed
    // Item (3).
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(seq).center());
    QVERIFY(view.isExpanded(view.fieldModel().indexOf(3)));
    // Double-clicking an empty tree does nothing.
    view.clearTree();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(view.model()->rowCount(), 0);
  }
};

}  // namespace qarnolog

// QTEST_MAIN creates the application object that the widgets and clipboard need, then runs each
// private slot.
QTEST_MAIN(qarnolog::FieldViewTest)
#include "field_view_test.moc"
