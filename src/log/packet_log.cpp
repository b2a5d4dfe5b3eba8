// The log's connections and the storing of packets.
#include "log/packet_log.h"

#include <new>  // std::bad_alloc

#include "vocabulary/bex_names.h"
#include "wire/ext_type.h"
#include "wire/header.h"

namespace qarnolog {

namespace {

// The BEX type and sub whose packet registers an extension; store() reads the extension type from
// its data.
constexpr std::uint16_t kExtManType = 0x1000;
constexpr std::uint16_t kExtManCliRegister = 0x0001;

}  // namespace

LogConnection::LogConnection(const ConnectionInfo& info)
    : m_connId(info.connId), m_caption(info.caption), m_widths(info.widths) {
  for (std::size_t k = 0; k < 4; ++k) m_titles[k] = info.titles[k];
}

LogConnection* PacketLog::findOpen(std::uint32_t connId) const {
  // A host's packets come in runs of one connection: the last one found is tried first. It is
  // still the first open one of its id: connections are only appended, and none reopens.
  if (m_lastOpen != nullptr && m_lastOpen->ConnId() == connId && !m_lastOpen->Closed())
    return m_lastOpen;
  for (const auto& connection : m_connections) {
    if (connection->ConnId() == connId && !connection->Closed()) {
      m_lastOpen = connection.get();
      return m_lastOpen;
    }
  }
  return nullptr;
}

LogConnection& PacketLog::create(const ConnectionInfo& info) {
  m_connections.reserve(m_connections.size() + 1);
  m_connections.push_back(std::make_unique<LogConnection>(info));
  LogConnection& connection = *m_connections.back();
  // The listener holds this log and the connection by reference. It stays valid because the store,
  // and so its listener, is destroyed with the connection in remove(). Evictions come from the
  // shared budget, so this can fire during another log's operation.
  connection.store().setEvictionListener([this, &connection] {
    if (m_observer != nullptr) m_observer->packetsEvicted(connection);
  });
  if (m_observer != nullptr) m_observer->connectionAdded(connection);
  return connection;
}

int PacketLog::indexOf(const LogConnection& connection) const {
  for (std::size_t i = 0; i < m_connections.size(); ++i)
    if (m_connections[i].get() == &connection) return int(i);
  return -1;
}

void PacketLog::remove(LogConnection& connection) {
  const int index = indexOf(connection);
  if (index < 0) return;
  // The observer is told before the erase, while the connection still exists. The cache is cleared
  // so findOpen() never returns a destroyed connection.
  if (m_observer != nullptr) m_observer->connectionRemoving(connection);
  if (m_lastOpen == &connection) m_lastOpen = nullptr;
  m_connections.erase(m_connections.begin() + index);
}

LogConnection& PacketLog::Connected(const ConnectionInfo& info) {
  LogConnection* connection = findOpen(info.connId);
  if (connection == nullptr) connection = &create(info);
  // This fires for a reused open connection and for a new one; a new one has already had
  // connectionAdded from create().
  if (m_observer != nullptr) m_observer->connectionChanged(*connection);
  return *connection;
}

void PacketLog::Disconnected(std::uint32_t connId) {
  LogConnection* connection = findOpen(connId);
  if (connection == nullptr) return;
  close(*connection);
  // Only a closed connection with no packets left is removed. The pointer is not used after this.
  if (connection->store().empty()) remove(*connection);
}

void PacketLog::close(LogConnection& connection) {
  connection.setClosed();
  if (m_observer != nullptr) m_observer->connectionChanged(connection);
}

LogConnection* PacketLog::Packet(const ConnectionInfo& info, const LogPacket& packet) {
  LogConnection* connection = findOpen(info.connId);
  if (connection == nullptr) {
    connection = &create(info);
    if (m_observer != nullptr) m_observer->connectionChanged(*connection);
  }

  // A tab created here stays even when its first packet is dropped.
  return store(*connection, packet) ? connection : nullptr;
}

bool PacketLog::store(LogConnection& connection, const LogPacket& packet, bool qarno) {
  PacketStore& store = connection.store();
  TQarnoHeader header;
  RecordIndex record = 0;
  try {
    // A packet is kept as bytes when `qarno` is false or its header does not parse. Host texts are
    // kept only when the packet asks for it.
    if (!qarno || !ParseBexHeader(packet.bytes, header)) {
      record =
          store.appendUnparsed(packet.bytes, packet.direction, packet.timeUs,
                               packet.keepTextsUnparsed ? packet.texts : PacketStore::HostTexts{});
    } else {
      PacketStore::HostTexts texts = packet.texts;
      // With no third text, the BEX name from type and sub is used. m_bexName holds those
      // characters until the append copies every text into the store's blocks.
      if (texts[2].empty()) {
        const std::string_view name = BexName(header.BexType, header.BexSub);
        m_bexName.assign(name.begin(), name.end());
        texts[2] = m_bexName;
      }
      record = store.appendParsed(packet.direction, packet.bytes, packet.timeUs, texts);
      // A registration updates both the window's type and the connection's own.
      if (header.BexType == kExtManType && header.BexSub == kExtManCliRegister) {
        m_extType = FindExtType(header.Data);
        connection.setExtType(m_extType);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;  // larger than the memory limit, or no memory: the packet is dropped
  }
  // Reached only after a successful append, so a dropped packet is never reported as stored.
  if (m_observer != nullptr) m_observer->packetStored(connection, record);
  return true;
}

}  // namespace qarnolog
