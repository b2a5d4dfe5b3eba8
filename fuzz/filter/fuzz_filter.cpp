// Fuzzes the field filter: the input is an expression. Every text either compiles or gives an
// error inside the text with a message; a valid one is evaluated over fixed packets (a contact
// list, a login reply, an IM message, bytes that do not parse), decoding on demand and with
// the tree given, which must agree, and its negation must give the opposite answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::abort
#include <string>
#include <string_view>
#include <vector>

#include "dissector/dissect.h"
#include "filter/field_filter.h"
#include "filter/filter_text.h"
#include "support/bex_packets.h"

namespace {

using namespace qarnolog;

struct Row {
  ByteString bytes;
  FieldTree tree;
  std::u16string text;
};

std::vector<Row> MakeRows() {
  using namespace qarnolog::bench;
  std::vector<ByteString> packets;
  packets.push_back(ContactListBex(12));
  ByteString login;
  PutWtld(login, 1, {0x00, 0x04});
  PutWtld(login, 4, {'2', '.', '0', '.', '1', '0'});
  packets.push_back(Packet(0x0001, 0x0004, login));
  ByteString im;
  ByteString to;
  PutText(to, "alice");
  PutWtld(im, 1, to);
  PutWtld(im, 5, {0x01});
  packets.push_back(Packet(0x0004, 0x0006, im));
  packets.push_back({0x01, 0x02, 0x03});
  std::vector<Row> rows;
  for (ByteString& bytes : packets) {
    Row row;
    row.bytes = std::move(bytes);
    DissectBex(row.tree, row.bytes, 0);
    row.text = u"Alice \u041F\u0440\u0438\u0432\u0435\u0442";
    rows.push_back(std::move(row));
  }
  return rows;
}

FilterPacket PacketOf(const Row& row, std::uint32_t number, const FieldTree* tree) {
  FilterPacket p;
  p.bytes = row.bytes;
  p.parsed = !row.tree.empty();
  p.number = p.parsed ? number : 0;
  p.length = static_cast<std::uint32_t>(row.bytes.size());
  p.direction = static_cast<std::uint8_t>(number & 1);
  p.texts = {row.text, u"", row.text, u"x"};
  p.tree = tree;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Row> rows = MakeRows();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const FilterCompileResult compiled = CompileFilter(text);
  if (!compiled.filter) {
    const FilterError& e = compiled.error;
    if (e.message.empty() || e.byteOffset > size) std::abort();
    if (e.offset != CharacterCount(text.substr(0, e.byteOffset))) std::abort();
    return 0;
  }
  const FilterCompileResult negated = CompileFilter("not (" + std::string(text) + "\n)");
  FilterScratch scratch;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto number = static_cast<std::uint32_t>(i + 1);
    const bool lazy = compiled.filter->matches(PacketOf(rows[i], number, nullptr), scratch);
    const bool given = compiled.filter->matches(PacketOf(rows[i], number, &rows[i].tree), scratch);
    if (lazy != given) std::abort();
    if (negated.filter &&
        negated.filter->matches(PacketOf(rows[i], number, nullptr), scratch) == lazy) {
      std::abort();
    }
  }
  return 0;
}
