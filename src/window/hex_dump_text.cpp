// Hex dump text, highlight runs and scroll arithmetic.
#include "window/hex_dump_text.h"

#include <algorithm>

#include "wire/text.h"

namespace qarnolog {

namespace {

// Indexed by a byte's high nibble, then its low nibble, in appendRow.
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
// Column 7 is the eighth byte, so a "-" splits each full row into two halves of 8 bytes.
constexpr std::size_t kSeparatorColumn = 7;  // the byte followed by "-" in a row
constexpr std::size_t kScrollAhead = 5;      // rows shown after the first highlighted one

}  // namespace

// Control bytes and 0x7F-0xBF become "." here, so only printable ASCII 0x20-0x7E and 0xC0-0xFF
// reach AnsiByteChar.
char16_t DumpChar(std::uint8_t byte) {
  if (byte < 0x20 || (byte >= 0x7F && byte <= 0xBF)) return u'.';
  return AnsiByteChar(byte, u'.');
}

// Rejecting FirstPos below 1 also keeps the subtraction from wrapping. For example, FirstPos 1 and
// LastPos 4 give bytes {0, 3}.
std::optional<ByteRange> FieldByteRange(const TVstData& field) {
  if (field.FirstPos < 1 || field.LastPos < field.FirstPos) return std::nullopt;
  return ByteRange{static_cast<std::size_t>(field.FirstPos) - 1,
                   static_cast<std::size_t>(field.LastPos) - 1};
}

// Cuts the range at each 16-byte row boundary. For example, range {14, 33} in a 40-byte packet
// gives {0, 14, 2}, {1, 0, 16} and {2, 0, 2}. A range that runs past the packet is clamped to its
// last byte.
std::vector<DumpRun> HighlightRuns(ByteRange range, std::size_t size) {
  std::vector<DumpRun> runs;
  if (size == 0 || range.first > range.last || range.first >= size) return runs;
  const std::size_t last = std::min(range.last, size - 1);
  std::size_t offset = range.first;
  while (offset <= last) {
    const std::size_t row = offset / kDumpBytesPerRow;
    const std::size_t column = offset % kDumpBytesPerRow;
    const std::size_t rowLast = std::min(last, row * kDumpBytesPerRow + kDumpBytesPerRow - 1);
    runs.push_back({row, column, rowLast - offset + 1});
    offset = rowLast + 1;
  }
  return runs;
}

// The length 3n - 1 stops before the separator that follows the run's last byte. For example, run
// {1, 14, 2} gives start 110 and length 5, which is "XX XX".
DumpSpan HexSpan(const DumpRun& run) {
  return {kDumpRowPositions * run.row + 3 * run.column, 3 * run.count - 1};
}

DumpSpan CharSpan(const DumpRun& run) {
  return {kDumpRowPositions * run.row + kDumpCharColumn + run.column, run.count};
}

std::size_t ScrollToShow(std::size_t top, std::size_t visible, std::size_t line) {
  visible = std::max<std::size_t>(visible, 1);
  if (line < top) return line;
  if (line >= top + visible) return line - visible + 1;
  return top;
}

std::size_t HighlightScrollTop(std::size_t top, std::size_t visible, std::size_t s,
                               std::size_t linesPerRow) {
  if (s <= kScrollAhead) return 0;
  top = ScrollToShow(top, visible, (s + kScrollAhead) * linesPerRow);
  return ScrollToShow(top, visible, s * linesPerRow);
}

std::size_t HexDumpText::rowLength(std::size_t row) const {
  if (row >= rowCount()) return 0;
  // The subtraction cannot wrap, because row is below rowCount(). For example, 20 bytes give row 1
  // four bytes, so its length is 54.
  const std::size_t bytes = std::min(kDumpBytesPerRow, m_bytes.size() - row * kDumpBytesPerRow);
  return kDumpCharColumn + bytes;
}

// For example, 32 bytes end both rows, while with 20 bytes row 1 gets no row end.
bool HexDumpText::rowHasEnd(std::size_t row) const {
  return row < rowCount() && (row + 1) * kDumpBytesPerRow <= m_bytes.size();
}

// Callers pass only rows below rowCount(). Each byte takes three characters; the padding of 3 *
// (16 - count) + 2 spaces always starts the character part at column 50, even in a partial row.
void HexDumpText::appendRow(QString& out, std::size_t row) const {
  const std::size_t begin = row * kDumpBytesPerRow;
  const std::size_t count = std::min(kDumpBytesPerRow, m_bytes.size() - begin);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t byte = m_bytes[begin + k];
    out.append(QChar(kHexDigits[byte >> 4]));
    out.append(QChar(kHexDigits[byte & 0x0F]));
    // When the packet's last byte falls at column 7, it is followed by a space, not "-".
    const bool lastByte = begin + k + 1 == m_bytes.size();
    out.append(k == kSeparatorColumn && !lastByte ? u'-' : u' ');
  }
  out.append(QString(static_cast<qsizetype>(3 * (kDumpBytesPerRow - count) + 2), u' '));
  for (std::size_t k = 0; k < count; ++k) out.append(QChar(DumpChar(m_bytes[begin + k])));
}

QString HexDumpText::rowText(std::size_t row) const {
  QString out;
  if (row >= rowCount()) return out;
  out.reserve(static_cast<qsizetype>(kDumpRowChars));
  appendRow(out, row);
  return out;
}

QString HexDumpText::text() const {
  QString out;
  const std::size_t rows = rowCount();
  // The extra 4 per row is room for each row end.
  out.reserve(static_cast<qsizetype>(rows * (kDumpRowChars + 4)));
  for (std::size_t row = 0; row < rows; ++row) {
    appendRow(out, row);
    if (rowHasEnd(row)) out.append(QStringView(kDumpRowEnd));
  }
  return out;
}

// For example, with three full rows, start 60 and end 140 give columns 60-65 of row 0, then all of
// row 1, then columns 0-3 of row 2, joined by "\n".
QString HexDumpText::textBetween(std::size_t start, std::size_t end) const {
  QString out;
  if (start >= end) return out;
  const std::size_t rows = rowCount();
  const std::size_t firstRow = start / kDumpRowPositions;
  // An empty dump gives lastRow 0, and the loop's row < rows check then ends at once.
  const std::size_t lastRow = std::min((end - 1) / kDumpRowPositions, rows == 0 ? 0 : rows - 1);
  for (std::size_t row = firstRow; row < rows && row <= lastRow; ++row) {
    const std::size_t rowStart = row * kDumpRowPositions;
    const std::size_t length = rowLength(row);
    const std::size_t from = row == firstRow ? std::min(start - rowStart, length) : 0;
    const std::size_t to = std::min(end - rowStart, length);
    if (row != firstRow) out.append(u'\n');
    if (to > from) {
      out.append(rowText(row).mid(static_cast<qsizetype>(from), static_cast<qsizetype>(to - from)));
    }
    // A selection that runs past this row's text into the next row takes its line break.
    if (end - rowStart > kDumpRowChars && row == lastRow && row + 1 < rows) out.append(u'\n');
  }
  return out;
}

// The caret is normalised first: its row is clamped to the last row and its column to that row's
// length, so a position inside a row end counts as the row's end. For example, column 60 moved
// Down onto a 54-character row lands at 54.
std::size_t MoveCaret(const HexDumpText& dump, std::size_t caret, CaretMove move,
                      std::size_t pageRows) {
  const std::size_t rows = dump.rowCount();
  if (rows == 0) return 0;
  std::size_t row = std::min(caret / kDumpRowPositions, rows - 1);
  std::size_t column = std::min(caret % kDumpRowPositions, dump.rowLength(row));
  const auto at = [](std::size_t r, std::size_t c) { return r * kDumpRowPositions + c; };
  const auto otherRow = [&](std::size_t to) {
    return at(to, std::min(column, dump.rowLength(to)));
  };
  const std::size_t page = std::max<std::size_t>(1, pageRows);
  switch (move) {
    case CaretMove::Left:
      if (column > 0) return at(row, column - 1);
      return row > 0 ? at(row - 1, dump.rowLength(row - 1)) : at(row, 0);
    case CaretMove::Right:
      if (column < dump.rowLength(row)) return at(row, column + 1);
      return row + 1 < rows ? at(row + 1, 0) : at(row, column);
    case CaretMove::Up:
      return row > 0 ? otherRow(row - 1) : at(row, 0);
    case CaretMove::Down:
      return row + 1 < rows ? otherRow(row + 1) : at(row, dump.rowLength(row));
    case CaretMove::LineStart:
      return at(row, 0);
    case CaretMove::LineEnd:
      return at(row, dump.rowLength(row));
    case CaretMove::PageUp:
      // Stops at row 0 rather than wrapping below it.
      return otherRow(row > page ? row - page : 0);
    case CaretMove::PageDown:
      return otherRow(std::min(row + page, rows - 1));
    case CaretMove::Start:
      return 0;
    case CaretMove::End:
      return at(rows - 1, dump.rowLength(rows - 1));
  }
  // Reached only for a value outside CaretMove's enumerators.
  return caret;
}

}  // namespace qarnolog
