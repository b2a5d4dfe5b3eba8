// A packet's heading and field tree as the dissector's file output writes them.
#include "dissector/packet_format.h"

#include "dissector/tree_format.h"
#include "wire/text.h"

namespace qarnolog {

std::string FormatPacketText(const PacketContext& context, const FieldTree& tree,
                             std::size_t byteCount) {
  std::string out = "Frame " + std::to_string(context.frame) + ": connection ";
  AppendJsonString(out, Utf16ToUtf8(context.connection));
  out += " (id " + std::to_string(context.connectionId) + "), direction " +
         std::to_string(context.direction) + ", ";
  out += context.time;
  out += ", texts";
  for (const std::u16string_view text : context.texts) {
    out += ' ';
    AppendJsonString(out, Utf16ToUtf8(text));
  }
  out += '\n';
  if (tree.empty()) {
    out += "(" + std::to_string(byteCount) + " bytes, not a BEX)\n";
  } else {
    out += FormatTreeText(tree);
  }
  out += '\n';
  return out;
}

std::string FormatPacketJson(const PacketContext& context, const FieldTree& tree) {
  std::string out = "{\"frame\":" + std::to_string(context.frame) + ",\"connection\":";
  AppendJsonString(out, Utf16ToUtf8(context.connection));
  out += ",\"connection_id\":" + std::to_string(context.connectionId);
  out += ",\"direction\":" + std::to_string(context.direction);
  out += ",\"time\":";
  AppendJsonString(out, context.time);
  out += ",\"texts\":[";
  for (std::size_t k = 0; k < context.texts.size(); ++k) {
    if (k != 0) out += ',';
    AppendJsonString(out, Utf16ToUtf8(context.texts[k]));
  }
  out += "],\"nodes\":" + FormatNodesJson(tree) + "}\n";
  return out;
}

}  // namespace qarnolog
