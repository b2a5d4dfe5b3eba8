// File mode: the capture file goes through the log layer as in the viewer, so packets are
// numbered and stored the same way; the extension type follows the file's own registrations.
#include "file_mode.h"

#include <string_view>
#include <unordered_map>

#include "capture/log_load.h"
#include "capture/mapped_file.h"
#include "dissector/dissect.h"
#include "dissector/packet_format.h"
#include "log/packet_log.h"
#include "log/time_stamp.h"
#include "netimport/capture_source.h"
#include "wire/ext_type.h"
#include "wire/header.h"

namespace qarnolog {

namespace {

constexpr int kExitBadInput = 2;
constexpr std::size_t kPacketsPerStep = 4096;

// The extension type a packet is decoded with: the last registration before it in its own
// connection, or, for a connection without one, the last before it in any connection of the
// section (the starting value until there is one).
class ExtTypeHistory {
 public:
  explicit ExtTypeHistory(std::uint16_t start) : m_start(start) {}

  [[nodiscard]] std::uint16_t before(const LogConnection* connection, std::uint32_t section) {
    if (const auto it = m_byConnection.find(connection); it != m_byConnection.end())
      return it->second;
    if (const auto it = m_bySection.find(section); it != m_bySection.end()) return it->second;
    return m_start;
  }
  // Takes note of a packet that parsed; only a registration changes anything.
  void note(const LogConnection* connection, std::uint32_t section, const TQarnoHeader& header) {
    if (header.BexType != 0x1000 || header.BexSub != 0x0001) return;
    const std::uint16_t type = FindExtType(header.Data);
    m_byConnection[connection] = type;
    m_bySection[section] = type;
  }

 private:
  std::uint16_t m_start;
  std::unordered_map<const LogConnection*, std::uint16_t> m_byConnection;
  std::unordered_map<std::uint32_t, std::uint16_t> m_bySection;
};

void PrintPacket(const CaptureLoader::Stored& stored, const FieldTree& tree,
                 const FileModeOptions& options, std::ostream& out) {
  const CapturePacket& packet = *stored.packet;
  const LogConnection& connection = *stored.connection;
  const std::string time = IsoUtcText(packet.timeUs);
  PacketContext context{.frame = stored.frame,
                        .connection = connection.caption(),
                        .connectionId = connection.ConnId(),
                        .direction = packet.direction,
                        .time = time};
  if (stored.qarno && packet.hasTexts) {
    for (std::size_t k = 0; k < context.texts.size(); ++k) context.texts[k] = packet.texts[k];
  }
  out << (options.json ? FormatPacketJson(context, tree)
                       : FormatPacketText(context, tree, packet.bytes.size()));
}

// The packet as its row in a window shows it: number, direction and host texts from the store.
dissect::RowToFilter Row(const CaptureLoader::Stored& stored, const FieldTree& tree,
                         std::array<std::u16string, 4>& texts) {
  const PacketStore& store = stored.connection->store();
  dissect::RowToFilter row{.bytes = stored.packet->bytes,
                           .parsed = store.parsed(stored.record) && !tree.empty(),
                           .tree = &tree,
                           .number = store.number(stored.record),
                           .direction = store.direction(stored.record),
                           .texts = {}};
  for (std::size_t k = 0; k < row.texts.size(); ++k) {
    texts[k] = store.colText(stored.record, static_cast<int>(k)).toU16();  // columns from 0
    row.texts[k] = texts[k];
  }
  return row;
}

}  // namespace

int DissectFile(const std::string& path, const FileModeOptions& options, std::ostream& out,
                std::ostream& err) {
  MappedFile file;
  std::string error;
  if (!file.open(path, error)) {
    err << "qarnolog-dissect: " << path << ": " << error << '\n';
    return kExitBadInput;
  }
  PacketLog log;
  // QarnoLog's own files, and network captures (pcap, pcapng) where this build reads them.
  const std::unique_ptr<CaptureSource> loader = OpenCapture(file.bytes(), log, {options.ports});
  ExtTypeHistory history(options.extType);
  FieldTree tree;
  std::array<std::u16string, 4> texts;
  const auto each = [&](const CaptureLoader::Stored& stored) {
    const std::uint32_t section = stored.interface->section;
    tree = FieldTree();
    TQarnoHeader header;
    if (stored.qarno && ParseBexHeader(stored.packet->bytes, header)) {
      DissectBex(tree, stored.packet->bytes, history.before(stored.connection, section));
      history.note(stored.connection, section, header);
    }
    if (options.filter != nullptr && !options.filter->passes(Row(stored, tree, texts))) return;
    PrintPacket(stored, tree, options, out);
  };
  CaptureLoader::Status status = CaptureLoader::Status::More;
  while (status == CaptureLoader::Status::More) status = loader->step(kPacketsPerStep, each);
  for (const std::string& problem : loader->problems())
    err << "qarnolog-dissect: " << path << ": " << problem << '\n';
  if (status == CaptureLoader::Status::Failed) {
    err << "qarnolog-dissect: " << path << ": " << loader->error().message << " at byte offset "
        << loader->error().offset << '\n';
    return kExitBadInput;
  }
  return 0;
}

}  // namespace qarnolog
