// Text and JSON renderings of a decoded-field tree.
#include "dissector/tree_format.h"

#include <array>
#include <charconv>  // std::to_chars

#include "wire/text.h"

namespace qarnolog {

namespace {

// 24 characters hold any int64, whose longest text is 20 characters including the sign. The text
// runs only up to result.ptr, so no terminator is needed.
void AppendNumber(std::string& out, std::int64_t number) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
  out.append(buffer.data(), result.ptr);
}

// A text on one line: control characters (a text value may hold any byte) are written as
// \n, \r, \t or \xNN, so that every node keeps exactly one line.
void AppendOneLine(std::string& out, std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII and every byte from 0x80 up pass through unchanged, so UTF-8 sequences stay
    // intact. Only bytes 0x00 to 0x1F and 0x7F are escaped, and 0x1B, for example, becomes \x1B.
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

// The node's line and its descendants', indented by their depth below `topLevel`.
void AppendTextNode(std::string& out, const FieldTree& tree, NodeId node, int topLevel) {
  const TVstData& data = tree.data(node);
  // Two spaces per level below `topLevel`. A node at level 3 drawn with topLevel 1 gets 4 spaces.
  out.append(static_cast<std::size_t>(tree.level(node) - topLevel) * 2, ' ');
  AppendOneLine(out, data.Name);
  if (!data.Value.empty()) {
    out += '=';
    AppendOneLine(out, data.Value);
  }
  out += " [";
  AppendNumber(out, data.FirstPos);
  out += '-';
  AppendNumber(out, data.LastPos);
  out += ']';
  if (tree.mark(node) != 0) {
    out += " mark=";
    AppendNumber(out, tree.mark(node));
  }
  out += '\n';
  // Children are written right after their parent's line, in child order, giving a depth-first
  // listing.
  for (std::size_t row = 0; row < tree.childCount(node); ++row) {
    AppendTextNode(out, tree, tree.child(node, row), topLevel);
  }
}

// True when no byte has its top bit set. Such text is already valid UTF-8, so AppendJsonString can
// skip the repair copy.
bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void AppendJsonNode(std::string& out, const FieldTree& tree, NodeId node) {
  const TVstData& data = tree.data(node);
  out += "{\"name\":";
  AppendJsonString(out, data.Name);
  out += ",\"value\":";
  AppendJsonString(out, data.Value);
  out += ",\"first\":";
  AppendNumber(out, data.FirstPos);
  out += ",\"last\":";
  AppendNumber(out, data.LastPos);
  out += ",\"mark\":";
  // Unlike the text form, the JSON form always writes "mark", even when it is 0, and writes
  // "expanded" too.
  AppendNumber(out, tree.mark(node));
  out += ",\"expanded\":";
  out += tree.expanded(node) ? "true" : "false";
  out += ",\"children\":[";
  for (std::size_t row = 0; row < tree.childCount(node); ++row) {
    if (row != 0) out += ',';
    AppendJsonNode(out, tree, tree.child(node, row));
  }
  out += "]}";
}

}  // namespace

std::string FormatTreeText(const FieldTree& tree) {
  std::string out;
  // kNoNode stands for the invisible root, so its children are the top-level nodes, each drawn at
  // level 0 minus nothing, unindented.
  for (std::size_t row = 0; row < tree.childCount(kNoNode); ++row) {
    AppendTextNode(out, tree, tree.child(kNoNode, row), 0);
  }
  return out;
}

std::string FormatSubtreeText(const FieldTree& tree, NodeId node) {
  std::string out;
  // Passing the node's own level as topLevel makes its line unindented and its children start at
  // two spaces.
  AppendTextNode(out, tree, node, tree.level(node));
  return out;
}

std::string FormatTreeJson(const FieldTree& tree) {
  return "{\"nodes\":" + FormatNodesJson(tree) + "}";
}

std::string FormatNodesJson(const FieldTree& tree) {
  std::string out = "[";
  for (std::size_t row = 0; row < tree.childCount(kNoNode); ++row) {
    if (row != 0) out += ',';
    AppendJsonNode(out, tree, tree.child(kNoNode, row));
  }
  out += "]";
  return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
  std::string repaired;
  if (!IsAscii(text)) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    repaired = DecodeUtf8(ByteView(bytes, text.size()));
    // `text` now views `repaired`, which lives until the function returns, so the escaping loop
    // reads the repaired bytes.
    text = repaired;
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace qarnolog
