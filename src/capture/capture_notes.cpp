// Packet comments and connection descriptions: writing and parsing the key=value fields.
#include "capture/capture_notes.h"

#include <algorithm>
#include <charconv>  // std::to_chars
#include <cstring>   // std::memcpy
#include <limits>
#include <numeric>

#include "capture/escaped_text.h"

namespace qarnolog {

namespace {

// One `key=value` field; `value` is the text between the quotes, or the number's digits.
struct Field {
  std::string_view key;
  bool quoted = false;
  std::string_view value;
};

// Keys are only lower-case ASCII letters, digits and '_', so a key with an upper-case letter or a
// hyphen stops early and fails the '=' test below.
bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Splits a text into fields separated by spaces.
class FieldScanner {
 public:
  explicit FieldScanner(std::string_view text) : m_text(text) {}

  // The next field; false at the end or at a syntax error (then failed() is true).
  bool next(Field& field) {
    while (m_pos < m_text.size() && m_text[m_pos] == ' ') ++m_pos;
    // Reaching the end after spaces is the normal finish, not an error, so trailing spaces are
    // accepted and failed() stays false.
    if (m_pos == m_text.size()) return false;
    const std::size_t keyStart = m_pos;
    while (m_pos < m_text.size() && IsKeyChar(m_text[m_pos])) ++m_pos;
    // A key must be non-empty and followed directly by '=': a bare word or "col1 =x" fails.
    if (m_pos == keyStart || m_pos == m_text.size() || m_text[m_pos] != '=') return fail();
    field.key = m_text.substr(keyStart, m_pos - keyStart);
    ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
      // A backslash skips the byte after it, so an escaped quote does not close the value; whether
      // the escape is valid is left to UnescapeInto. A backslash as the last byte steps past the
      // end, which the test below catches.
      const std::size_t start = ++m_pos;
      while (m_pos < m_text.size() && m_text[m_pos] != '"') m_pos += m_text[m_pos] == '\\' ? 2 : 1;
      if (m_pos >= m_text.size()) return fail();  // no closing quote
      field.quoted = true;
      // The value excludes the quotes but keeps the escapes as written.
      field.value = m_text.substr(start, m_pos - start);
      ++m_pos;
    } else {
      // An unquoted value runs to the next space and may be empty, as in "dir= col1=…";
      // ParseInteger then rejects it.
      const std::size_t start = m_pos;
      while (m_pos < m_text.size() && m_text[m_pos] != ' ') ++m_pos;
      field.quoted = false;
      field.value = m_text.substr(start, m_pos - start);
    }
    // Only a quoted value can reach here with another byte next: `col1="a"x` fails, because fields
    // must be separated by spaces.
    if (m_pos < m_text.size() && m_text[m_pos] != ' ') return fail();
    return true;
  }

  // Lets a caller tell a clean end of text from a syntax error, since next() returns false for
  // both.
  [[nodiscard]] bool failed() const { return m_failed; }

 private:
  bool fail() {
    m_failed = true;
    return false;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  bool m_failed = false;
};

// A decimal integer within [min, max]: an optional '-' and 1 to 10 digits, nothing else.
bool ParseInteger(const Field& field, std::int64_t min, std::int64_t max, std::int64_t& out) {
  // Numbers must be unquoted: dir="7" is rejected.
  if (field.quoted) return false;
  std::string_view digits = field.value;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // At most ten digits keeps the running value far inside int64 before the range check, and still
  // covers every uint32 and int32 value. "-", "--1" and "+1" are rejected; "-0" gives 0.
  if (digits.empty() || digits.size() > 10) return false;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < min || value > max) return false;
  out = value;
  return true;
}

// The index 0-3 of a key `<prefix>1` to `<prefix>4`, or -1.
int ColumnIndex(std::string_view key, std::string_view prefix) {
  // ColumnIndex("col3", "col") is 2; "col0", "col5" and "col12" give -1. With prefix "w" it
  // matches "w1" to "w4".
  if (key.size() != prefix.size() + 1 || key.substr(0, prefix.size()) != prefix) return -1;
  const char digit = key.back();
  return digit >= '1' && digit <= '4' ? digit - '1' : -1;
}

void AppendAscii(ByteString& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

void AppendNumber(ByteString& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.insert(out.end(), buffer, result.ptr);
}

// Shares `budget` bytes among texts of the given escaped lengths: texts shorter than an even
// share keep all of theirs, the longest ones share the rest.
template <std::size_t N>
std::array<std::size_t, N> FitLengths(const std::array<std::size_t, N>& lengths,
                                      std::size_t budget) {
  // When everything fits, the lengths come back unchanged and no text is cut.
  if (std::accumulate(lengths.begin(), lengths.end(), std::size_t{0}) <= budget) return lengths;
  std::array<std::size_t, N> order{};
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indices sorted by ascending length; texts of equal length get equal caps whatever their order.
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return lengths[a] < lengths[b]; });
  std::array<std::size_t, N> caps{};
  std::size_t left = N;
  for (const std::size_t i : order) {
    // Each text gets the smaller of its length and an even share of what is left. Lengths {2, 10,
    // 30, 50}, budget 60: 2 gets 2 (share 15), 10 gets 10 (58/3 = 19), 30 gets 24 (48/2), 50 gets
    // 24; the sum is 60.
    caps[i] = std::min(lengths[i], budget / left);
    budget -= caps[i];
    --left;
  }
  return caps;
}

// Appends `key="escaped text"` with at most `cap` bytes of text.
void AppendQuoted(ByteString& out, std::string_view key, std::u16string_view text,
                  std::size_t cap) {
  AppendAscii(out, key);
  AppendAscii(out, "=\"");
  // AppendEscaped stops before a piece that would overflow `cap`, so a cut never splits a UTF-8
  // sequence or an escape and may leave fewer than `cap` bytes.
  AppendEscaped(out, text, cap);
  out.push_back('"');
}

constexpr std::string_view kColumnKeys[] = {"col1", "col2", "col3", "col4"};
// Each width key carries its leading space and '=', so it follows the closing quote of its column
// directly.
constexpr std::string_view kWidthKeys[] = {" w1=", " w2=", " w3=", " w4="};

// Bytes of a packet comment besides its texts: four `colN=""` and three spaces; at most those of
// ` dir=255`.
constexpr std::size_t kCommentFrame = 4 * 7 + 3;
// " dir=" is five bytes plus at most three digits.
constexpr std::size_t kDirectionField = 8;
// Bytes of a description besides its texts: the tag, ` id=` and 10 digits, ` closed=0`, four
// ` colN=""` and four ` wN=` with 11 characters, ` caption=""`.
constexpr std::size_t kDescriptionFrame = kConnectionNoteTag.size() + 14 + 9 + 4 * 8 + 4 * 15 + 11;

}  // namespace

void AppendPacketComment(ByteString& out, const std::array<std::u16string_view, 4>& texts,
                         std::uint8_t direction, std::size_t maxBytes) {
  // Directions 0 and 1 are not written; 2 to 255 add " dir=N".
  const bool withDirection = direction > 1;
  const std::size_t frame = kCommentFrame + (withDirection ? kDirectionField : 0);
  // When `maxBytes` is not above the frame, every text gets 0 bytes, but the frame itself is still
  // written in full.
  const std::size_t budget = maxBytes > frame ? maxBytes - frame : 0;
  std::array<std::size_t, 4> lengths{};
  for (std::size_t i = 0; i < 4; ++i) lengths[i] = EscapedLength(texts[i]);
  if (std::accumulate(lengths.begin(), lengths.end(), std::size_t{0}) <= budget) {
    // Everything fits (the usual case): size the comment once and write it in place.
    const std::size_t at = out.size();
    // Each column is a 4-byte key, '=' and two quotes (7 bytes), plus three separating spaces: 31
    // bytes, exactly kCommentFrame, so the loop ends at out.end().
    out.resize(at + kCommentFrame +
               std::accumulate(lengths.begin(), lengths.end(), std::size_t{0}));
    // The pointer is taken after the resize, which may reallocate.
    std::uint8_t* d = out.data() + at;
    for (std::size_t i = 0; i < 4; ++i) {
      if (i > 0) *d++ = ' ';
      std::memcpy(d, kColumnKeys[i].data(), kColumnKeys[i].size());
      d += kColumnKeys[i].size();
      *d++ = '=';
      *d++ = '"';
      // WriteEscaped writes exactly EscapedLength(texts[i]) bytes, the amount counted in the
      // resize.
      d = WriteEscaped(d, texts[i]);
      *d++ = '"';
    }
  } else {
    const auto caps = FitLengths(lengths, budget);
    for (std::size_t i = 0; i < 4; ++i) {
      if (i > 0) out.push_back(' ');
      AppendQuoted(out, kColumnKeys[i], texts[i], caps[i]);
    }
  }
  if (withDirection) {
    AppendAscii(out, " dir=");
    // The byte is passed as int64, so it is written as decimal digits rather than as a character.
    AppendNumber(out, direction);
  }
}

bool ParsePacketComment(std::string_view comment, std::array<std::u16string, 4>& texts,
                        std::optional<std::uint8_t>& direction) {
  FieldScanner scanner(comment);
  Field field;
  unsigned seen = 0;
  std::optional<std::uint8_t> dir;
  while (scanner.next(field)) {
    // Columns are bits 0-3 of `seen`; a repeated or unquoted column rejects the whole comment.
    if (const int column = ColumnIndex(field.key, "col"); column >= 0) {
      const unsigned bit = 1u << column;
      if ((seen & bit) != 0 || !field.quoted) return false;
      if (!UnescapeInto(texts[static_cast<std::size_t>(column)], field.value)) return false;
      seen |= bit;
    } else if (field.key == "dir") {
      std::int64_t value = 0;
      // A second dir, a quoted one or a value outside 0-255 rejects the comment.
      if (dir || !ParseInteger(field, 0, 255, value)) return false;
      dir = static_cast<std::uint8_t>(value);
    }
  }
  // All four columns are required; `direction` is set only on success, while `texts` may already
  // have been partly filled.
  if (scanner.failed() || seen != 0xF) return false;
  direction = dir;
  return true;
}

void AppendConnectionDescription(ByteString& out, const CaptureConnection& connection,
                                 bool withCaption, std::size_t maxBytes) {
  std::array<std::size_t, 5> lengths{};
  for (std::size_t i = 0; i < 4; ++i) lengths[i] = EscapedLength(connection.titles[i]);
  // Without a caption, its length is 0, so its cap is 0 and the titles share the whole budget.
  lengths[4] = withCaption ? EscapedLength(connection.caption) : 0;
  const auto caps =
      FitLengths(lengths, maxBytes > kDescriptionFrame ? maxBytes - kDescriptionFrame : 0);
  AppendAscii(out, kConnectionNoteTag);
  AppendAscii(out, " id=");
  AppendNumber(out, connection.connId);
  // The flag is written as the literal text 0 or 1, matching the parser's 0..1 range.
  AppendAscii(out, connection.closed ? " closed=1" : " closed=0");
  for (std::size_t i = 0; i < 4; ++i) {
    out.push_back(' ');
    AppendQuoted(out, kColumnKeys[i], connection.titles[i], caps[i]);
    AppendAscii(out, kWidthKeys[i]);
    AppendNumber(out, connection.widths[i]);
  }
  if (withCaption) {
    out.push_back(' ');
    AppendQuoted(out, "caption", connection.caption, caps[4]);
  }
}

bool ParseConnectionDescription(std::string_view description, CaptureConnection& out,
                                std::optional<std::u16string>& caption) {
  if (description.substr(0, kConnectionNoteTag.size()) != kConnectionNoteTag) return false;
  description.remove_prefix(kConnectionNoteTag.size());
  // The tag must be followed by a space or nothing: "qarnolog-connectionX" is rejected. A bare tag
  // parses no fields and fails the required check.
  if (!description.empty() && description.front() != ' ') return false;

  // Bits 0-3 are titles, 4-7 widths, 8 id, 9 closed, 10 caption; everything except the caption is
  // required.
  constexpr unsigned kIdBit = 1u << 8, kClosedBit = 1u << 9, kCaptionBit = 1u << 10;
  constexpr unsigned kRequired = 0xFF | kIdBit | kClosedBit;
  FieldScanner scanner(description);
  Field field;
  unsigned seen = 0;
  std::int64_t id = 0;
  std::int64_t closed = 0;
  std::array<std::u16string, 4> titles;
  std::array<std::int32_t, 4> widths{};
  std::u16string captionText;
  // Records a key's bit and returns false when the key was already seen.
  auto once = [&seen](unsigned bit) {
    if ((seen & bit) != 0) return false;
    seen |= bit;
    return true;
  };
  while (scanner.next(field)) {
    std::int64_t value = 0;
    if (const int column = ColumnIndex(field.key, "col"); column >= 0) {
      const auto i = static_cast<std::size_t>(column);
      if (!once(1u << i) || !field.quoted || !UnescapeInto(titles[i], field.value)) return false;
    } else if (const int width = ColumnIndex(field.key, "w"); width >= 0) {
      // Widths take the whole int32 range, negatives included.
      if (!once(1u << (4 + width)) ||
          !ParseInteger(field, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max(), value)) {
        return false;
      }
      widths[static_cast<std::size_t>(width)] = static_cast<std::int32_t>(value);
    } else if (field.key == "id") {
      // The id must fit a uint32: 0 to 4294967295.
      if (!once(kIdBit) || !ParseInteger(field, 0, std::numeric_limits<std::uint32_t>::max(), id))
        return false;
    } else if (field.key == "closed") {
      if (!once(kClosedBit) || !ParseInteger(field, 0, 1, closed)) return false;
    } else if (field.key == "caption") {
      if (!once(kCaptionBit) || !field.quoted || !UnescapeInto(captionText, field.value))
        return false;
    }
  }
  // `out` is written only after every check has passed, which keeps it unchanged on failure.
  if (scanner.failed() || (seen & kRequired) != kRequired) return false;
  out.connId = static_cast<std::uint32_t>(id);
  out.closed = closed != 0;
  out.titles = std::move(titles);
  out.widths = widths;
  // The caption is reset first, so a description without one reports nullopt whatever the caller
  // passed in.
  caption.reset();
  if ((seen & kCaptionBit) != 0) caption = std::move(captionText);
  return true;
}

}  // namespace qarnolog
