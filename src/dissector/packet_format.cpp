// A packet's heading and field tree as the dissector's file output writes them.
#include "dissector/packet_format.h"

#include "dissector/tree_format.h"
#include "wire/text.h"

namespace qarnolog {

std::string FormatPacketText(const PacketContext& context, const FieldTree& tree,
                             std::size_t byteCount) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "text" + std::string
  // at -O3.
  std::string out = "Frame ";
  out += std::to_string(context.frame);
  out += ": connection ";
  // The caption arrives as UTF-16, so it is converted to UTF-8 and then written as a quoted JSON
  // string literal. A quote, backslash or control character in it stays escaped on the heading
  // line.
  AppendJsonString(out, Utf16ToUtf8(context.connection));
  out += " (id ";
  out += std::to_string(context.connectionId);
  out += "), direction ";
  out += std::to_string(context.direction);
  out += ", ";
  out += context.time;
  out += ", texts";
  for (const std::u16string_view text : context.texts) {
    out += ' ';
    AppendJsonString(out, Utf16ToUtf8(text));
  }
  out += '\n';
  // An empty tree means the bytes gave no fields. The heading is then followed by the raw byte
  // count instead of node lines, so the output still shows how long the packet was.
  if (tree.empty()) {
    out += '(';
    out += std::to_string(byteCount);
    out += " bytes, not a BEX)\n";
  } else {
    out += FormatTreeText(tree);
  }
  out += '\n';
  return out;
}

std::string FormatPacketJson(const PacketContext& context, const FieldTree& tree) {
  std::string out = "{\"frame\":";
  out += std::to_string(context.frame);
  out += ",\"connection\":";
  AppendJsonString(out, Utf16ToUtf8(context.connection));
  out += ",\"connection_id\":";
  out += std::to_string(context.connectionId);
  out += ",\"direction\":";
  out += std::to_string(context.direction);
  out += ",\"time\":";
  AppendJsonString(out, context.time);
  out += ",\"texts\":[";
  for (std::size_t k = 0; k < context.texts.size(); ++k) {
    // A comma is written only before the second and later texts, so four texts give
    // "a","b","c","d" with no trailing comma.
    if (k != 0) out += ',';
    AppendJsonString(out, Utf16ToUtf8(context.texts[k]));
  }
  out += "],\"nodes\":";
  // FormatNodesJson writes the top-level nodes as one array, which is [] for an empty tree.
  out += FormatNodesJson(tree);
  out += "}\n";
  return out;
}

}  // namespace qarnolog
