// The field tree view and its node delegate.
#include "window/field_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "treegrid/field_node_rules.h"

#include "window/copy_formats.h"
#include "window/field_filter_engine.h"

namespace qarnolog {

namespace {

// Every row reports this height through sizeHint, and with uniform row heights set in the
// constructor it fixes the height of all rows.
constexpr int kRowHeight = 16;
constexpr int kImageSize = 16;
constexpr int kTextGap = 4;          // between the image and the text
constexpr int kSelectionRadius = 3;  // rounded corners of the selection
constexpr int kSelectionAlpha = 80;  // the selection is drawn over the row, text colours kept
// A node's text can be megabytes long (a whole file's data). Measuring and eliding look at no
// more than this many characters, which is more than any row can show; tooltips show as many.
constexpr qsizetype kMeasuredChars = 4096;

// `text` cut to kMeasuredChars, with an ellipsis when it was longer.
QString Measured(const QString& text) {
  // For example, a 5000-character text becomes its first 4096 characters plus one ellipsis, 4097
  // characters in all.
  if (text.size() <= kMeasuredChars) return text;
  return text.left(kMeasuredChars) + QChar(0x2026);
}

// WindowText and Normal follow the palette, so they change with the theme; the other colours are
// fixed RGB values. Normal breaks out of the switch to the palette's Text colour.
QColor ColorOf(NodeColor color, const QPalette& palette) {
  switch (color) {
    case NodeColor::WindowText:
      return palette.color(QPalette::WindowText);
    case NodeColor::Blue:
      return QColor(0, 0, 255);
    case NodeColor::Navy:
      return QColor(0, 0, 128);
    case NodeColor::Purple:
      return QColor(128, 0, 128);
    case NodeColor::Green:
      return QColor(0, 128, 0);
    case NodeColor::Normal:
      break;
  }
  return palette.color(QPalette::Text);
}

// Paints each row itself: a translucent rounded selection, then the node image, then the text,
// bold and coloured as NodePaintStyle says and elided to the row's width.
class FieldDelegate : public QStyledItemDelegate {
 public:
  explicit FieldDelegate(FieldView* view) : QStyledItemDelegate(view), m_view(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const FieldTreeModel& model = m_view->fieldModel();
    const NodeId node = model.nodeOf(index);
    // An index that maps to no node paints nothing, not even the selection.
    if (node == kNoNode) return;
    const FieldTree& tree = model.tree();
    // The current row is painted in the focused style; currentChanged repaints the previous row so
    // that style leaves it.
    const bool focused = index == m_view->currentIndex();
    const NodeStyle style = NodePaintStyle(tree.level(node), tree.mark(node), focused);

    painter->save();
    // The selection is painted before the image and text, at alpha 80, so the style's text colour
    // stays visible through it. Antialiasing is switched back off before the image and text are
    // drawn.
    if (option.state & QStyle::State_Selected) {
      QColor back = option.palette.color(QPalette::Highlight);
      back.setAlpha(kSelectionAlpha);
      QPainterPath path;
      // The half-pixel inset keeps the antialiased edge inside option.rect.
      path.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), kSelectionRadius,
                          kSelectionRadius);
      painter->setRenderHint(QPainter::Antialiasing);
      painter->fillPath(path, back);
      painter->setRenderHint(QPainter::Antialiasing, false);
    }
    // Only the first root node (no parent, row 0) counts as firstTop, which NodeImageIndex uses to
    // choose the image.
    const bool firstTop = tree.parent(node) == kNoNode && tree.row(node) == 0;
    const bool hasChildren = tree.childCount(node) > 0;
    const int image =
        NodeImageIndex(firstTop, hasChildren, m_view->isExpanded(index), tree.mark(node));
    // Centres the 16-pixel image vertically: a 20-pixel row gives a top offset of (20 - 16) / 2 =
    // 2.
    const QRect imageRect(option.rect.left(), option.rect.top() + (option.rect.height() - 16) / 2,
                          kImageSize, kImageSize);
    m_view->image(image).paint(painter, imageRect);

    QFont font = option.font;
    font.setBold(style.bold);
    painter->setFont(font);
    painter->setPen(ColorOf(style.color, option.palette));
    const QRect textRect = option.rect.adjusted(kImageSize + kTextGap, 0, 0, 0);
    // Cutting the text with Measured first keeps elidedText from measuring megabytes. std::max
    // keeps the width at 0 when the column is narrower than the image and gap.
    const QString text = Measured(index.data(Qt::DisplayRole).toString());
    const QString shown =
        QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, textRect.width()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QFont font = option.font;
    font.setBold(true);
    // The width is always measured in bold, so the hint is wide enough whichever weight the node
    // is drawn in.
    const int width = QFontMetrics(font).horizontalAdvance(Measured(index.data().toString()));
    return {kImageSize + kTextGap + width, kRowHeight};
  }

  // A tooltip with the whole text, only over a node whose text is cut off.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    // Other help events, such as What's This, go to the base delegate.
    if (event->type() != QEvent::ToolTip) {
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const FieldTree& tree = m_view->fieldModel().tree();
    const NodeId node = m_view->fieldModel().nodeOf(index);
    if (node == kNoNode) return false;
    QFont font = option.font;
    font.setBold(NodePaintStyle(tree.level(node), tree.mark(node), false).bold);
    const QString text = Measured(index.data().toString());
    // Only the visible part of the row counts, with its right edge clipped to the viewport. For
    // example, left 20, right 300 and viewport width 200 give 200 - 20 - 16 - 4 = 160.
    const int available = std::min(option.rect.right(), view->viewport()->width()) -
                          option.rect.left() - kImageSize - kTextGap;
    if (QFontMetrics(font).horizontalAdvance(text) > available) {
      QToolTip::showText(event->globalPos(), text, view);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    // Returns true on both paths so the base delegate never shows its own tooltip. A text that
    // fits hides any tooltip already shown.
    return true;
  }

 private:
  FieldView* m_view;
};

}  // namespace

// The model has this view as its parent, so Qt deletes it with the view.
FieldView::FieldView(QWidget* parent) : QTreeView(parent), m_model(new FieldTreeModel(this)) {
  setObjectName(QStringLiteral("VstPkt"));
  setModel(m_model);
  setItemDelegate(new FieldDelegate(this));
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  // Uniform heights let the view take one row's height for all rows instead of asking for every
  // row's size.
  setUniformRowHeights(true);
  setRootIsDecorated(true);
  setItemsExpandable(true);
  setExpandsOnDoubleClick(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(kImageSize, kImageSize));
  setMouseTracking(true);
  // The classic style draws the dotted tree lines with their plus and minus buttons.
  m_lineStyle.reset(QStyleFactory::create(QStringLiteral("Windows")));
  // QStyleFactory::create returns null when the style is not present, and then the view keeps its
  // default style.
  if (m_lineStyle) setStyle(m_lineStyle.get());
}

FieldView::~FieldView() {
  // The style must outlive the widget's use of it.
  setStyle(nullptr);
}

void FieldView::setImages(std::vector<QIcon> images) {
  m_images = std::move(images);
  viewport()->update();
}

const QIcon& FieldView::image(int index) const {
  // An image list too short for an index draws nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= m_images.size()) return m_noImage;
  // The cast is done only after the negative check, so index stays within m_images.
  return m_images[static_cast<std::size_t>(index)];
}

void FieldView::showTree(FieldTree tree) {
  // Updates stay off for the whole rebuild, so expanding many nodes repaints once. Only nodes the
  // builder left expanded that also have children are expanded.
  setUpdatesEnabled(false);
  m_model->setTree(std::move(tree));
  const FieldTree& shown = m_model->tree();
  for (NodeId node = 0; node < shown.size(); ++node) {
    if (shown.expanded(node) && shown.childCount(node) > 0) expand(m_model->indexOf(node));
  }
  setUpdatesEnabled(true);
}

void FieldView::clearTree() {
  m_model->clear();
}

void FieldView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // The focused node is drawn in other colours: repaint both rows.
  if (previous.isValid()) update(previous);
  const NodeId node = m_model->nodeOf(current);
  if (node == kNoNode) return;
  // fieldFocused is emitted only when FieldByteRange yields a range for the node.
  if (const auto range = FieldByteRange(m_model->tree().data(node))) emit fieldFocused(*range);
}

void FieldView::focusInEvent(QFocusEvent* event) {
  // The item view's own handler would make the first node current.
  QAbstractScrollArea::focusInEvent(event);
  // Repaints for the focus change, since the focused style depends on focus and the item view's
  // handler was skipped.
  viewport()->update();
}

void FieldView::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is masked off, so Ctrl+C with it set still counts as plain Ctrl+C.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
    event->accept();
    const NodeId node = m_model->nodeOf(currentIndex());
    if (node == kNoNode) return;
    copyText(QString::fromStdString(NodeCopyText(m_model->tree().data(node))));
    return;
  }
  // Other Ctrl+C combinations copy nothing (the item view would copy the display text).
  if (event->key() == Qt::Key_C && (modifiers & Qt::ControlModifier)) {
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void FieldView::copyText(const QString& text) {
  // An empty text leaves whatever is already on the clipboard.
  if (text.isEmpty()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

void FieldView::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
  // A right-click on a row makes it current first, so the entries act on the clicked row. A click
  // on empty space keeps the current node, which may be kNoNode.
  if (at.isValid() && at != currentIndex()) setCurrentIndex(at);
  const NodeId node = m_model->nodeOf(currentIndex());
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("FieldMenu"));
  // Each lambda captures the node id. The copy entries are disabled for kNoNode, so they never run
  // without a node.
  QAction* copy = menu.addAction(QStringLiteral("Copy"), this, [this, node] {
    copyText(QString::fromStdString(NodeCopyText(m_model->tree().data(node))));
  });
  // Shows the standard copy key beside the entry, the key that keyPressEvent handles.
  copy->setShortcut(QKeySequence::Copy);
  QAction* value = menu.addAction(QStringLiteral("Copy value"), this, [this, node] {
    copyText(NodeValueText(m_model->tree().data(node)));
  });
  QAction* subtree = menu.addAction(QStringLiteral("Copy subtree as text"), this,
                                    [this, node] { copyText(SubtreeText(m_model->tree(), node)); });
  for (QAction* action : {copy, value, subtree}) action->setEnabled(node != kNoNode);
  menu.addSeparator();
  if (FieldFiltersAvailable()) {
    addFilterActions(menu, node);
    menu.addSeparator();
  }
  // Expand all and Collapse all are disabled when the tree has no top-level rows.
  const bool any = m_model->rowCount() > 0;
  menu.addAction(QStringLiteral("Expand all"), this, &QTreeView::expandAll)->setEnabled(any);
  menu.addAction(QStringLiteral("Collapse all"), this, &QTreeView::collapseAll)->setEnabled(any);
  menu.exec(event->globalPos());
  event->accept();
}

void FieldView::addFilterActions(QMenu& menu, NodeId node) {
  struct Entry {
    const char16_t* text;
    ComposeMode mode;
  };
  static constexpr Entry kEntries[] = {
      {u"Filter on this value", ComposeMode::Replace},
      {u"\u2026and this value", ComposeMode::And    },
      {u"\u2026or this value",  ComposeMode::Or     },
      {u"\u2026not this value", ComposeMode::AndNot },
  };
  QString name;
  QString value;
  if (node != kNoNode) {
    name = QString::fromStdString(m_model->tree().data(node).Name);
    value = QString::fromStdString(m_model->tree().data(node).Value);
  }
  // Writability is tested once, with Replace and an empty current text. The same flag enables all
  // four entries.
  const bool writable =
      node != kNoNode && ComposeFieldFilter(ComposeMode::Replace, name, value, {}).has_value();
  for (const Entry& entry : kEntries) {
    QAction* action = menu.addAction(
        QString::fromUtf16(entry.text), this,
        [this, mode = entry.mode, name, value] { emit fieldFilterRequested(mode, name, value); });
    action->setEnabled(writable);
  }
}

void FieldView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  // The base handler runs first and may expand or collapse the clicked node; expandAll then opens
  // every node, so a non-empty tree always ends fully expanded.
  if (m_model->rowCount() > 0) expandAll();
}

}  // namespace qarnolog
