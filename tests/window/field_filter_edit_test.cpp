// The Fields box driven as a user does: invalid texts drawn red with the fault in the tooltip,
// valid texts applied after the pause, the last valid filter kept, and field name completion.
#include <QAbstractItemView>
#include <QCompleter>
#include <QSignalSpy>
#include <QtTest>

#include "filter/field_filter.h"
#include "window/field_filter_edit.h"

namespace qarnolog {

class FieldFilterEditTest : public QObject {
  Q_OBJECT

 private:
  // What the box emitted, in order.
  struct Emitted {
    std::shared_ptr<const FieldFilter> filter;
    QString text;
  };

  static void retype(FieldFilterEdit& edit, const QString& text) {
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, text);
  }

  static bool red(const FieldFilterEdit& edit) {
    return edit.palette().color(QPalette::Base) != QPalette().color(QPalette::Base);
  }

  static QStringList offered(QCompleter& completer) {
    QStringList names;
    for (int row = 0; completer.setCurrentRow(row); ++row) names << completer.currentCompletion();
    return names;
  }

  std::vector<Emitted> m_emitted;

  void watch(FieldFilterEdit& edit) {
    connect(&edit, &FieldFilterEdit::expressionChanged, this,
            [this](std::shared_ptr<const FieldFilter> filter, const QString& text) {
              m_emitted.push_back({std::move(filter), text});
            });
  }

 private slots:
  void init() { m_emitted.clear(); }

  void invalidTextsAreRedWithTheirPlace() {
    struct Case {
      const char* text;
      const char* tooltip;
    };
    // clang-format off
    const Case cases[] = {
        {"Account =~ x",   "unknown operator `=~` at 8"},       // no such operator
        {"(type == 1",     "at 10"},                            // the `(` is never closed
        {"Account ==",     "at 10"},                            // no value after the operator
        {"[Items count",   "at 0"},                             // the bracket is never closed
        {"Account == 'a'", "at 11"},                            // single quotes are no string
        {"type == 1 AND sub", "at 10"},  // keywords are lower case
        {"col1 matches \"(\"", "at 13"},                        // a pattern RE2 refuses
    };
    // clang-format on
    FieldFilterEdit edit;
    watch(edit);
    for (const Case& c : cases) {
      retype(edit, QString::fromUtf8(c.text));
      QVERIFY2(!edit.isValid(), c.text);
      QVERIFY2(red(edit), c.text);
      QVERIFY2(edit.toolTip().contains(QString::fromUtf8(c.tooltip)),
               qPrintable(QString::fromUtf8(c.text) + " -> " + edit.toolTip()));
    }
    QTest::qWait(FieldFilterEdit::kApplyDelayMs * 2);
    QVERIFY(m_emitted.empty());
  }

  void validTextIsAppliedAfterThePause() {
    FieldFilterEdit edit;
    watch(edit);
    QTest::keyClicks(&edit, "Account == \"alice\"");
    QVERIFY(edit.isValid());
    QVERIFY(!red(edit));
    QVERIFY(!edit.toolTip().contains("at "));
    QVERIFY(m_emitted.empty());  // typing has not paused yet
    QTRY_COMPARE(m_emitted.size(), std::size_t{1});
    QVERIFY(m_emitted[0].filter != nullptr);
    QCOMPARE(m_emitted[0].text, QStringLiteral("Account == \"alice\""));
    QCOMPARE(edit.filter(), m_emitted[0].filter);
    // Return applies at once; the same text is not applied twice.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(m_emitted.size(), std::size_t{1});
    QTest::keyClicks(&edit, " or [Items count] > 5");
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(m_emitted.size(), std::size_t{2});
    QCOMPARE(m_emitted[1].text, QStringLiteral("Account == \"alice\" or [Items count] > 5"));
  }

  void emptyTextMeansNoFieldFilter() {
    FieldFilterEdit edit;
    watch(edit);
    QTest::keyClicks(&edit, "bex");
    QTest::keyClick(&edit, Qt::Key_Return);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTRY_COMPARE(m_emitted.size(), std::size_t{2});
    QCOMPARE(m_emitted[1].filter, nullptr);
    QCOMPARE(m_emitted[1].text, QString());
    QVERIFY(edit.isValid());
    QCOMPARE(edit.filter(), nullptr);
  }

  void lastValidFilterIsKeptWhileInvalid() {
    FieldFilterEdit edit;
    watch(edit);
    QTest::keyClicks(&edit, "type == 1");
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(m_emitted.size(), std::size_t{1});
    const std::shared_ptr<const FieldFilter> kept = edit.filter();
    QTest::keyClicks(&edit, " and");  // incomplete: invalid
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::qWait(FieldFilterEdit::kApplyDelayMs * 2);
    QVERIFY(!edit.isValid());
    QCOMPARE(m_emitted.size(), std::size_t{1});
    QCOMPARE(edit.filter(), kept);
    QCOMPARE(edit.appliedText(), QStringLiteral("type == 1"));
    // Fixing the text turns it back and applies it.
    QTest::keyClicks(&edit, " sub == 4");
    QVERIFY(edit.isValid());
    QVERIFY(!red(edit));
    QTRY_COMPARE(m_emitted.size(), std::size_t{2});
    QCOMPARE(m_emitted[1].text, QStringLiteral("type == 1 and sub == 4"));
  }

  // The word before the cursor is completed, wherever it stands in the expression; the rest of
  // the text stays as it was.
  void completesTheWordUnderTheCursor() {
    struct Case {
      const char* before;    // typed before the cursor
      const char* after;     // text after the cursor
      const char* choose;    // the name picked from the popup
      const char* expected;  // the whole text then
    };
    // clang-format off
    const Case cases[] = {
        {"Acc",                   "",               "Account",       "Account"},
        {"type == 1 and Acc",     " == \"bob\"",    "Account",       "type == 1 and Account == \"bob\""},
        {"[It",                   "",               "[Items count]", "[Items count]"},
        {"bex or [items c",       "] > 5",          "[Items count]", "bex or [Items count] > 5"},
        {"not (LEN",              ")",              "length",        "not (length)"},
    };
    // clang-format on
    for (const Case& c : cases) {
      FieldFilterEdit edit;
      edit.show();
      QVERIFY(QTest::qWaitForWindowExposed(&edit));
      edit.setText(QString::fromUtf8(c.after));
      edit.setCursorPosition(0);
      QTest::keyClicks(&edit, QString::fromUtf8(c.before));
      QCompleter* completer = edit.fieldCompleter();
      QVERIFY2(completer->popup()->isVisible(), c.before);
      QVERIFY2(offered(*completer).contains(QString::fromUtf8(c.choose)), c.before);
      // Pick the name in the popup with the keyboard, as a user does.
      const QModelIndexList rows = completer->completionModel()->match(
          completer->completionModel()->index(0, 0), Qt::DisplayRole, QString::fromUtf8(c.choose),
          1, Qt::MatchFixedString | Qt::MatchCaseSensitive);
      QVERIFY(!rows.isEmpty());
      completer->popup()->setCurrentIndex(rows[0]);
      QTest::keyClick(completer->popup(), Qt::Key_Return);
      QCOMPARE(edit.text(), QString::fromUtf8(c.expected));
      QVERIFY2(!completer->popup()->isVisible(), c.before);
    }
  }

  // Nothing is offered inside a quoted value.
  void noCompletionInsideAString() {
    FieldFilterEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, "Account == \"Acc");
    QVERIFY(!edit.fieldCompleter()->popup()->isVisible());
  }
};

}  // namespace qarnolog

QTEST_MAIN(qarnolog::FieldFilterEditTest)
#include "field_filter_edit_test.moc"
