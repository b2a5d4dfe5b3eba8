// RichEditDump's painting, scrolling, highlight and mouse selection.
#include "window/hex_dump_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "window/font_choice.h"

namespace qarnolog {

// The horizontal bar is off because rows wrap to the viewport's width (charsPerLine) instead of
// scrolling sideways. updateScrollBar runs after setFont, so the line counts use the dump font.
HexDumpView::HexDumpView(QWidget* parent) : QAbstractScrollArea(parent) {
  QFont font(FontFamily(FontRole::Dump));
  font.setPointSize(8);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  setFont(font);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the bar always shown, the viewport width that charsPerLine wraps by does not change with
  // the dump's length.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  updateScrollBar();
}

void HexDumpView::clear() {
  setDump(HexDumpText());
}

// The highlight, selection and scroll position all reset. The range is updated before setValue(0),
// so the value is set against the new dump's line count.
void HexDumpView::setDump(HexDumpText dump) {
  m_dump = std::move(dump);
  m_runs.clear();
  m_anchor = m_caret = 0;
  updateScrollBar();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

// Anchor and caret both go to the start of the first highlighted row, which collapses any
// selection. The scroll bar's value is in screen lines, so the row is passed with linesPerRow.
void HexDumpView::highlight(ByteRange range) {
  // The previous highlight goes first, also when the new range marks nothing (it lies wholly
  // past the packet's last byte).
  m_runs = HighlightRuns(range, m_dump.byteCount());
  if (m_runs.empty()) {
    viewport()->update();
    return;
  }
  const std::size_t s = m_runs.front().row;
  m_anchor = m_caret = s * kDumpRowPositions;
  const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
  scrollToLine(HighlightScrollTop(top, visibleLines(), s, linesPerRow()));
  viewport()->update();
}

// m_runs comes from HighlightRuns: one run per row, for consecutive rows from front to back. So
// row - front().row indexes the run for any row in that span. Positions in the two-space gap or
// the trailing separator stay plain.
HexDumpView::CellStyle HexDumpView::styleAt(std::size_t position) const {
  const std::size_t row = position / kDumpRowPositions;
  if (m_runs.empty() || row < m_runs.front().row || row > m_runs.back().row) {
    return CellStyle::Plain;
  }
  const DumpRun& run = m_runs[row - m_runs.front().row];
  const DumpSpan hex = HexSpan(run);
  const DumpSpan chars = CharSpan(run);
  if (position >= hex.start && position < hex.start + hex.length) return CellStyle::HexHighlight;
  if (position >= chars.start && position < chars.start + chars.length) {
    return CellStyle::CharHighlight;
  }
  return CellStyle::Plain;
}

QColor HexDumpView::colorOf(CellStyle style) {
  switch (style) {
    case CellStyle::HexHighlight:
      return QColor(0, 0, 255);
    case CellStyle::CharHighlight:
      return QColor(255, 0, 0);
    case CellStyle::Plain:
      break;
  }
  return QColor(0, 0, 0);
}

// The anchor and caret are ordered here, so a selection dragged backwards gives the same span.
std::size_t HexDumpView::selectionStart() const {
  return std::min(m_anchor, m_caret);
}
std::size_t HexDumpView::selectionEnd() const {
  return std::max(m_anchor, m_caret);
}

QString HexDumpView::selectedText() const {
  return m_dump.textBetween(selectionStart(), selectionEnd());
}

// The caret goes to the end of the last row's text, the same place CaretMove::End gives.
void HexDumpView::selectAll() {
  m_anchor = 0;
  const std::size_t rows = m_dump.rowCount();
  m_caret = rows == 0 ? 0 : (rows - 1) * kDumpRowPositions + m_dump.rowLength(rows - 1);
  viewport()->update();
}

// An empty selection leaves the clipboard as it was.
void HexDumpView::copy() const {
  const QString text = selectedText();
  if (text.isEmpty()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

// The advance of "0" serves as the cell width. At least 1, so the divisions in charsPerLine and
// positionAt stay finite.
qreal HexDumpView::charWidth() const {
  return std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')));
}

int HexDumpView::lineHeight() const {
  return std::max(1, fontMetrics().height());
}

// Capped at 66, so a wide viewport gives one screen line per row and a narrow one wraps. For
// example, a 400-pixel viewport with 7-pixel cells fits 57 characters.
std::size_t HexDumpView::charsPerLine() const {
  const auto fit = static_cast<std::size_t>(std::max<qreal>(1, viewport()->width() / charWidth()));
  return std::min(fit, kDumpRowChars);
}

// Rounds up. For example, 57 characters per line give 2 lines per row, 66 give 1, and 1 gives 66.
std::size_t HexDumpView::linesPerRow() const {
  const std::size_t perLine = charsPerLine();
  return (kDumpRowChars + perLine - 1) / perLine;
}

// Counts only whole lines, and at least 1.
std::size_t HexDumpView::visibleLines() const {
  return static_cast<std::size_t>(std::max(1, viewport()->height() / lineHeight()));
}

std::size_t HexDumpView::topRow() const {
  return static_cast<std::size_t>(verticalScrollBar()->value()) / linesPerRow();
}

// The scroll unit is a screen line, not a dump row. The maximum lines - visible puts the last line
// at the bottom, and it is clamped because the bar's range is an int.
void HexDumpView::updateScrollBar() {
  const std::size_t lines = m_dump.rowCount() * linesPerRow();
  const std::size_t visible = visibleLines();
  const std::size_t maximum = lines > visible ? lines - visible : 0;
  verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::size_t>(maximum, INT32_MAX)));
  verticalScrollBar()->setPageStep(static_cast<int>(visible));
  verticalScrollBar()->setSingleStep(1);
}

// Taking the min before the cast keeps large line numbers within int.
void HexDumpView::scrollToLine(std::size_t line) {
  const auto maximum = static_cast<std::size_t>(verticalScrollBar()->maximum());
  verticalScrollBar()->setValue(static_cast<int>(std::min(line, maximum)));
}

// A point above the viewport maps to the line before top; one below the last row maps to the end
// of the text. x is rounded to the nearest cell boundary, so a click on a character's right half
// puts the caret after it.
std::size_t HexDumpView::positionAt(QPoint point) const {
  const std::size_t rows = m_dump.rowCount();
  if (rows == 0) return 0;
  const std::size_t perLine = charsPerLine();
  const std::size_t perRow = linesPerRow();
  const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
  const int y = point.y() / lineHeight();
  const std::size_t line = y < 0 ? (top > 0 ? top - 1 : 0) : top + static_cast<std::size_t>(y);
  const std::size_t row = line / perRow;
  if (row >= rows) return (rows - 1) * kDumpRowPositions + m_dump.rowLength(rows - 1);
  const std::size_t lineStart = (line % perRow) * perLine;
  const std::size_t lineEnd = std::min(lineStart + perLine, m_dump.rowLength(row));
  const auto x = static_cast<std::size_t>(std::max<qreal>(0, point.x() / charWidth() + 0.5));
  const std::size_t column = std::min(lineStart + x, lineEnd);
  // For a short row, lineStart can exceed lineEnd. For example, a 54-character row with 57 per
  // line: a click on its empty second line gives column 54, the row's end.
  return row * kDumpRowPositions + std::max(column, std::min(lineStart, lineEnd));
}

// Paints visibleLines() + 1 lines, so a partly shown bottom line is drawn too. The row text is
// built once for all the wrapped lines of its row.
void HexDumpView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFont plain = font();
  QFont underlined = plain;
  underlined.setUnderline(true);
  const qreal cw = charWidth();
  const int lh = lineHeight();
  const int ascent = fontMetrics().ascent();
  const bool fixedPitch = QFontInfo(plain).fixedPitch();
  const std::size_t perLine = charsPerLine();
  const std::size_t perRow = linesPerRow();
  const std::size_t rows = m_dump.rowCount();
  const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
  const std::size_t selStart = selectionStart();
  const std::size_t selEnd = selectionEnd();
  const QColor selectionBack = palette().color(QPalette::Highlight);
  const QColor selectionText = palette().color(QPalette::HighlightedText);

  // SIZE_MAX marks that no row's text is cached yet.
  std::size_t textRow = SIZE_MAX;
  QString text;
  for (std::size_t i = 0; i <= visibleLines(); ++i) {
    const std::size_t line = top + i;
    const std::size_t row = line / perRow;
    if (row >= rows) break;
    if (row != textRow) {
      text = m_dump.rowText(row);
      textRow = row;
    }
    const std::size_t from = (line % perRow) * perLine;
    // The clamp to the text's size keeps the row end from ever being drawn.
    const std::size_t to = std::min(from + perLine, static_cast<std::size_t>(text.size()));
    const int y = static_cast<int>(i) * lh;
    // Draw runs of characters that share a style and selection state.
    for (std::size_t c = from; c < to;) {
      const std::size_t position = row * kDumpRowPositions + c;
      const CellStyle style = styleAt(position);
      const bool selected = position >= selStart && position < selEnd;
      std::size_t end = c + 1;
      while (end < to) {
        const std::size_t p = row * kDumpRowPositions + end;
        if (styleAt(p) != style || (p >= selStart && p < selEnd) != selected) break;
        ++end;
      }
      const qreal x = static_cast<qreal>(c - from) * cw;
      const qreal width = static_cast<qreal>(end - c) * cw;
      if (selected) painter.fillRect(QRectF(x, y, width, lh), selectionBack);
      // A hex highlight is underlined as well as coloured; a character highlight is only coloured.
      painter.setFont(style == CellStyle::HexHighlight ? underlined : plain);
      painter.setPen(selected ? selectionText : colorOf(style));
      const QString piece = text.mid(static_cast<qsizetype>(c), static_cast<qsizetype>(end - c));
      // ASCII of a fixed-pitch font advances by exactly one cell; anything else (a letter
      // that another font supplies, a font that is not fixed-pitch) is put cell by cell.
      const bool ascii =
          std::all_of(piece.begin(), piece.end(), [](QChar ch) { return ch.unicode() < 0x80; });
      if (fixedPitch && ascii) {
        painter.drawText(QPointF(x, y + ascent), piece);
      } else {
        for (qsizetype k = 0; k < piece.size(); ++k) {
          painter.drawText(QPointF(x + static_cast<qreal>(k) * cw, y + ascent), QString(piece[k]));
        }
      }
      c = end;
    }
  }
  // The caret: a thin bar before its character, while the box has the keyboard focus.
  if (hasFocus() && rows > 0) {
    const std::size_t row = m_caret / kDumpRowPositions;
    const std::size_t column = m_caret % kDumpRowPositions;
    std::size_t line = row * perRow + column / perLine;
    std::size_t inLine = column % perLine;
    if (column > 0 && inLine == 0 && column == m_dump.rowLength(row)) {
      --line;  // the end of a wrapped row: after the last character of its last line
      inLine = perLine;
    }
    // The bound top + visibleLines() matches the extra partial line that the text loop draws.
    if (line >= top && line <= top + visibleLines()) {
      const qreal x = static_cast<qreal>(inLine) * cw;
      const int y = static_cast<int>(line - top) * lh;
      painter.fillRect(QRectF(x, y, 1, lh), palette().color(QPalette::Text));
    }
  }
}

// A width change can change linesPerRow and so the total line count.
void HexDumpView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBar();
}

// A new font changes the cell width and line height that the scroll range depends on.
void HexDumpView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) updateScrollBar();
}

void HexDumpView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  // With Shift, the old anchor stays, so the click stretches the selection.
  m_caret = positionAt(event->position().toPoint());
  if (!(event->modifiers() & Qt::ShiftModifier)) m_anchor = m_caret;
  viewport()->update();
}

void HexDumpView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  QScrollBar* bar = verticalScrollBar();
  // A drag past the top or bottom scrolls one line per move event. This happens before positionAt,
  // so the caret uses the new top.
  if (point.y() < 0) bar->setValue(bar->value() - 1);
  if (point.y() >= viewport()->height()) bar->setValue(bar->value() + 1);
  m_caret = positionAt(point);
  viewport()->update();
}

void HexDumpView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
  } else {
    QAbstractScrollArea::mouseReleaseEvent(event);
  }
}

// If the pointer is just past a word (on the space after it), the word before is chosen. Spaces
// and "-" end a word, so a hex cell selects as its two digits.
void HexDumpView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Selects the run of non-space characters under the pointer (one hex cell, or a word).
  const std::size_t position = positionAt(event->position().toPoint());
  const std::size_t row = position / kDumpRowPositions;
  const QString text = m_dump.rowText(row);
  auto begin = static_cast<qsizetype>(position % kDumpRowPositions);
  auto end = begin;
  const auto isWord = [&](qsizetype i) {
    return i >= 0 && i < text.size() && text[i] != u' ' && text[i] != u'-';
  };
  if (!isWord(begin) && isWord(begin - 1)) --begin, --end;
  while (isWord(begin - 1)) --begin;
  while (isWord(end)) ++end;
  m_anchor = row * kDumpRowPositions + static_cast<std::size_t>(begin);
  m_caret = row * kDumpRowPositions + static_cast<std::size_t>(end);
  viewport()->update();
}

bool HexDumpView::moveCaretByKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  std::optional<CaretMove> move;
  switch (event->key()) {
    case Qt::Key_Left:
      move = CaretMove::Left;
      break;
    case Qt::Key_Right:
      move = CaretMove::Right;
      break;
    case Qt::Key_Up:
      move = CaretMove::Up;
      break;
    case Qt::Key_Down:
      move = CaretMove::Down;
      break;
    case Qt::Key_Home:
      move = control ? CaretMove::Start : CaretMove::LineStart;
      break;
    case Qt::Key_End:
      move = control ? CaretMove::End : CaretMove::LineEnd;
      break;
    case Qt::Key_PageUp:
      move = CaretMove::PageUp;
      break;
    case Qt::Key_PageDown:
      move = CaretMove::PageDown;
      break;
    default:
      return false;
  }
  // A page is the whole dump rows that fit. For example, 20 lines at 2 lines per row give 10 rows.
  const std::size_t pageRows = std::max<std::size_t>(1, visibleLines() / linesPerRow());
  m_caret = MoveCaret(m_dump, m_caret, *move, pageRows);
  // Without Shift the selection collapses to the caret; with it, it stretches from the anchor.
  if ((modifiers & Qt::ShiftModifier) == 0) m_anchor = m_caret;
  // Keep the caret's line in sight.
  const std::size_t perLine = charsPerLine();
  const std::size_t line =
      (m_caret / kDumpRowPositions) * linesPerRow() + (m_caret % kDumpRowPositions) / perLine;
  const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
  const std::size_t visible = visibleLines();
  // Scrolls as little as makes the caret's line visible, the same rule as ScrollToShow.
  if (line < top)
    scrollToLine(line);
  else if (line >= top + visible)
    scrollToLine(line + 1 - visible);
  viewport()->update();
  return true;
}

// Caret keys are tried first, then the standard Copy and Select All sequences; any other key goes
// to the base class.
void HexDumpView::keyPressEvent(QKeyEvent* event) {
  if (moveCaretByKey(event)) {
    event->accept();
  } else if (event == QKeySequence::Copy) {
    copy();
    event->accept();
  } else if (event == QKeySequence::SelectAll) {
    selectAll();
    event->accept();
  } else {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void HexDumpView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The shortcut only labels the action with the same sequence that keyPressEvent handles.
  QAction* copyAction = menu.addAction(tr("&Copy"), this, &HexDumpView::copy);
  copyAction->setShortcut(QKeySequence::Copy);
  // Copy is enabled only for a non-empty selection, and Select All only for a non-empty dump.
  copyAction->setEnabled(selectionEnd() > selectionStart());
  QAction* all = menu.addAction(tr("Select &All"), this, &HexDumpView::selectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(m_dump.byteCount() > 0);
  menu.exec(event->globalPos());
}

}  // namespace qarnolog
