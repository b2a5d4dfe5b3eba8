// Reading pcap and pcapng files into a log, QarnoLog's packets and network traffic alike.
#include "netimport/capture_import.h"

#include "netimport/link_layer.h"

namespace qarnolog::net {

// The format is told from the file's own bytes, pcapng first, then classic pcap. Rows from the
// network import always arrive with an interface of section kNetworkSection and link type 0.
CaptureImporter::CaptureImporter(ByteView file, PacketLog& log, NetImportOptions options)
    : m_file(file), m_log(log), m_network(log, std::move(options)) {
  // Each BEX that the network import cuts reaches the caller through onRow, which repackages it as
  // a CaptureLoader row.
  m_network.setEach([this](const NetworkImport::Row& row) { onRow(row); });
  m_rowInterface.section = kNetworkSection;
  m_rowInterface.linkType = 0;
  if (IsPcapng(file)) {
    m_kind = Kind::Pcapng;
    m_pcapng.emplace(file);
  } else if (IsClassicPcap(file)) {
    m_kind = Kind::Pcap;
    m_pcap = std::make_unique<PcapFile>(file);
  } else {
    // m_kind stays Unknown, so the first step goes straight to end(true) and reports this error at
    // offset 0.
    m_error = {0, file.empty() ? "empty file" : "not a capture file: neither pcapng nor pcap"};
  }
}

CaptureImporter::~CaptureImporter() = default;

double CaptureImporter::progress() const {
  // The empty-file check also keeps the division below from dividing by zero.
  if (m_finished || m_file.empty()) return 1.0;
  std::uint64_t at = 0;
  // At most one reader exists, so `at` is the position of whichever format was detected.
  if (m_pcapng) at = m_pcapng->position();
  if (m_pcap) at = m_pcap->position();
  return double(at) / double(m_file.size());
}

std::vector<std::string> CaptureImporter::problems() const {
  return m_network.problems();
}

// m_rowPacket and m_rowInterface are reused for every row, so the pointers handed to `each` hold
// only for that call. Rows that arrive outside step(), or with an empty callback, are not passed
// on.
void CaptureImporter::onRow(const NetworkImport::Row& row) {
  if (m_each == nullptr || !*m_each) return;
  m_rowPacket.connection = 0;
  m_rowPacket.timeUs = row.timeUs;
  m_rowPacket.direction = row.direction;
  m_rowPacket.hasTexts = true;
  for (std::size_t k = 0; k < kHostTextCount; ++k) m_rowPacket.texts[k] = row.texts[k];
  m_rowPacket.bytes = row.bytes;
  // A cut row is stored whole, so its original length is its byte count.
  m_rowPacket.originalLength = std::uint32_t(row.bytes.size());
  m_rowPacket.offset = 0;
  m_rowInterface.connId = row.connection->ConnId();
  m_rowInterface.caption = row.connection->caption();
  (*m_each)({row.connection, row.record, row.frame, &m_rowPacket, &m_rowInterface, true});
}

// Connections are made lazily and in interface order, so m_connections stays indexed like the
// reader's interfaces. Interfaces of readable network link types get a null entry, because their
// frames are fed to m_network instead. A closed interface's connection is closed as soon as it is
// made.
LogConnection* CaptureImporter::connectionOf(std::uint32_t index) {
  // Interfaces become connections in file order, as CaptureLoader makes them, except those of
  // network link types, whose frames go to the network import.
  const std::vector<CaptureConnection>& known = m_pcapng->connections();
  while (m_connections.size() <= index && m_connections.size() < known.size()) {
    const CaptureConnection& c = known[m_connections.size()];
    // QarnoLog's own link type and every link type StripLinkLayer cannot read get a log
    // connection; only the remaining readable types are sent to the network import.
    if (c.linkType != kLinkTypeQarno && IsReadableLinkType(c.linkType)) {
      m_connections.push_back(nullptr);
      continue;
    }
    ConnectionInfo info;
    info.connId = c.connId;
    info.caption = c.caption;
    for (std::size_t k = 0; k < kHostTextCount; ++k) info.titles[k] = c.titles[k];
    info.widths = c.widths;
    LogConnection& connection = m_log.create(info);
    if (c.closed) m_log.close(connection);
    m_connections.push_back(&connection);
  }
  return m_connections[index];
}

// finish() flushes the streams still being cut. It runs while m_each is still set, so rows
// completed here still reach the caller. Connections that are closed and hold no packet are taken
// out of the log again.
CaptureLoader::Status CaptureImporter::end(bool failed) {
  m_network.finish();
  m_finished = true;
  m_failed = failed;
  for (LogConnection* connection : m_connections)
    if (connection != nullptr && connection->Closed() && connection->store().empty())
      m_log.remove(*connection);
  m_connections.clear();
  return failed ? CaptureLoader::Status::Failed : CaptureLoader::Status::Done;
}

CaptureLoader::Status CaptureImporter::stepPcapng(std::size_t maxPackets) {
  for (std::size_t n = 0; n < maxPackets; ++n) {
    const PcapngReader::Result result = m_pcapng->next(m_packet);
    if (result != PcapngReader::Result::Packet) {
      // Interfaces declared after the last packet would otherwise never become connections, so all
      // remaining ones are made here before ending.
      if (!m_pcapng->connections().empty())
        connectionOf(std::uint32_t(m_pcapng->connections().size() - 1));
      if (result == PcapngReader::Result::Error) m_error = m_pcapng->error();
      return end(result == PcapngReader::Result::Error);
    }
    ++m_frames;
    LogConnection* connection = connectionOf(m_packet.connection);
    // The interface is looked up after connectionOf, which only fills m_connections and leaves the
    // reader's list untouched.
    const CaptureConnection& interface = m_pcapng->connections()[m_packet.connection];
    if (connection == nullptr) {
      m_network.feed(interface.linkType, m_packet.timeUs, m_packet.bytes, m_frames);
      continue;
    }
    LogPacket packet;
    packet.direction = m_packet.direction;
    packet.bytes = m_packet.bytes;
    packet.timeUs = m_packet.timeUs;
    for (std::size_t k = 0; k < kHostTextCount; ++k) packet.texts[k] = m_packet.texts[k];
    // Packets of other link types are kept as rows that do not parse, as CaptureLoader keeps them,
    // without texts; a saved row of ours that does not parse keeps its notes.
    const bool qarno = interface.linkType == kLinkTypeQarno;
    packet.keepTextsUnparsed = qarno && m_packet.hasTexts;
    // A packet the log refuses counts as dropped and is not shown to `each`.
    if (!m_log.store(*connection, packet, qarno)) {
      ++m_dropped;
      continue;
    }
    if (m_each != nullptr && *m_each)
      (*m_each)(
          {connection, connection->store().size() - 1, m_frames, &m_packet, &interface, qarno});
  }
  return CaptureLoader::Status::More;
}

CaptureLoader::Status CaptureImporter::stepPcap(std::size_t maxPackets) {
  // A reader error before any frame was read points at the file header, hence offset 0.
  if (!m_pcap->error().empty() && m_frames == 0) {
    m_error = {0, m_pcap->error()};
    return end(true);
  }
  const std::uint32_t linkType = m_pcap->linkType();
  // A classic pcap file has one link type for every frame, so a link type that cannot be read
  // fails the whole file before any frame.
  if (!IsReadableLinkType(linkType)) {
    m_error = {0, "link type " + std::to_string(linkType) + " not read"};
    return end(true);
  }
  for (std::size_t n = 0; n < maxPackets; ++n) {
    std::int64_t timeUs = 0;
    ByteView frame;
    // The position is taken before next(), so an error is reported at the start of the record that
    // failed.
    const std::uint64_t at = m_pcap->position();
    const PcapFile::Result result = m_pcap->next(timeUs, frame);
    if (result == PcapFile::Result::End) return end(false);
    if (result == PcapFile::Result::Error) {
      m_error = {at, m_pcap->error()};
      return end(true);
    }
    ++m_frames;
    m_network.feed(linkType, timeUs, frame, m_frames);
  }
  return CaptureLoader::Status::More;
}

CaptureLoader::Status CaptureImporter::step(std::size_t maxPackets,
                                            const CaptureLoader::Each& each) {
  // A finished import reads nothing more and repeats its last status.
  if (m_finished) return m_failed ? CaptureLoader::Status::Failed : CaptureLoader::Status::Done;
  // `each` is reached only through this pointer, which is cleared before returning, so onRow never
  // uses a callback that has gone away.
  m_each = &each;
  CaptureLoader::Status status = CaptureLoader::Status::Failed;
  switch (m_kind) {
    case Kind::Pcapng:
      status = stepPcapng(maxPackets);
      break;
    case Kind::Pcap:
      status = stepPcap(maxPackets);
      break;
    case Kind::Unknown:
      status = end(true);
      break;
  }
  m_each = nullptr;
  return status;
}

}  // namespace qarnolog::net
