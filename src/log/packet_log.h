// The packets of one log window, without any widget: its connections in tab order, each with
// its packet store, the packets' numbering and the window's extension type. The exports, capture
// files and network imports all reach a window through these operations, so every source
// numbers packets and tracks the extension type the same way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "log/log_types.h"
#include "log/packet_store.h"

namespace qarnolog {

// One connection of a log and the packets it received.
class LogConnection {
 public:
  explicit LogConnection(const ConnectionInfo& info);

  [[nodiscard]] std::uint32_t ConnId() const { return m_connId; }
  [[nodiscard]] const std::u16string& caption() const { return m_caption; }
  [[nodiscard]] const std::array<std::u16string, 4>& titles() const { return m_titles; }
  [[nodiscard]] const std::array<std::int32_t, 4>& widths() const { return m_widths; }
  [[nodiscard]] bool Closed() const { return m_closed; }
  void setClosed() { m_closed = true; }

  [[nodiscard]] PacketStore& store() { return m_store; }
  [[nodiscard]] const PacketStore& store() const { return m_store; }

  // The extension type of this connection's last registration; unset while it has seen none.
  [[nodiscard]] std::optional<std::uint16_t> extType() const { return m_extType; }
  void setExtType(std::uint16_t type) { m_extType = type; }

 private:
  std::uint32_t m_connId;
  std::u16string m_caption;
  std::array<std::u16string, 4> m_titles;
  std::array<std::int32_t, 4> m_widths;
  bool m_closed = false;
  std::optional<std::uint16_t> m_extType;
  PacketStore m_store;
};

// What a log tells the view that shows it. Every call happens inside the log operation that
// caused it.
class PacketLogObserver {
 public:
  virtual ~PacketLogObserver() = default;
  // A connection was appended as the last one.
  virtual void connectionAdded(LogConnection& connection) = 0;
  // A connection's state (open or closed) may have changed.
  virtual void connectionChanged(LogConnection& connection) = 0;
  // A connection is about to be removed and destroyed.
  virtual void connectionRemoving(LogConnection& connection) = 0;
  // A packet was stored as `record` of the connection.
  virtual void packetStored(LogConnection& connection, RecordIndex record) = 0;
  // The connection's oldest packets left memory to keep the memory limit. This may happen
  // during any log's operation, so the view should only take note and act on its next turn.
  virtual void packetsEvicted(LogConnection& connection) = 0;
};

class PacketLog {
 public:
  PacketLog() = default;
  PacketLog(const PacketLog&) = delete;
  PacketLog& operator=(const PacketLog&) = delete;

  void setObserver(PacketLogObserver* observer) { m_observer = observer; }

  // The connection opens (its tab is created when it has no open one).
  LogConnection& Connected(const ConnectionInfo& info);
  // The connection closes: it stays with its packets, or is removed when it holds none.
  // Nothing happens when it has no open tab.
  void Disconnected(std::uint32_t connId);
  // Stores a packet in the connection's open tab (created when there is none). A packet that
  // does not parse as a BEX is kept as bytes only. A BEX 0x1000/0x0001 sets the extension type.
  // Returns the connection, or null when the packet could not be held and was dropped.
  LogConnection* Packet(const ConnectionInfo& info, const LogPacket& packet);
  // Stores a packet in a given connection, whether open or closed (a capture file's packets go
  // to the connection of their interface). With `qarno` false the packet is kept as a row that
  // does not parse, whatever its bytes. Returns false when the packet could not be held (larger
  // than the memory limit, or no memory): it is dropped.
  bool store(LogConnection& connection, const LogPacket& packet, bool qarno = true);

  // The first connection, in tab order, with `connId` that is not closed; null when none.
  [[nodiscard]] LogConnection* findOpen(std::uint32_t connId) const;
  // Appends a connection with the info's caption, titles and widths.
  LogConnection& create(const ConnectionInfo& info);
  // Marks a connection closed; it receives no more packets from the host.
  void close(LogConnection& connection);
  // Removes and destroys a connection.
  void remove(LogConnection& connection);

  [[nodiscard]] std::size_t count() const { return m_connections.size(); }
  [[nodiscard]] LogConnection& connection(std::size_t index) const { return *m_connections[index]; }
  // The index of a connection, or -1.
  [[nodiscard]] int indexOf(const LogConnection& connection) const;
  // The window's extension type: the last registration seen in any connection, 0 until one.
  [[nodiscard]] std::uint16_t ExtType() const { return m_extType; }
  // The extension type a connection's packets are decoded with: its own last registration, or
  // the window's while it has seen none. A server's window follows several extensions, each on
  // its own connection, and each one's packets decode by its own type.
  [[nodiscard]] std::uint16_t extTypeFor(const LogConnection& connection) const {
    return connection.extType().value_or(m_extType);
  }

 private:
  PacketLogObserver* m_observer = nullptr;
  std::vector<std::unique_ptr<LogConnection>> m_connections;
  std::uint16_t m_extType = 0;
  mutable LogConnection* m_lastOpen = nullptr;  // the connection findOpen found last
  std::u16string m_bexName;  // scratch for the BEX name shown when the host gives no third text
};

}  // namespace qarnolog
