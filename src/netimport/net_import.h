// The network import: frames of a network capture in, one log connection per TCP connection
// that carries QARNO out, with its BEXs in stream order.
//
// Frames are taken one at a time. Each TCP connection is followed in both directions (stream
// reassembly, then BEX cutting). Whether a connection carries QARNO shows only in its content:
// until a whole BEX with a known name appears in either direction, its rows are held (a bounded
// amount), then they go to the log together, or are let go when the connection turns out to be
// something else. Connections to or from a port the user names are QARNO from their first
// packet. Tabs keep the order of the connections' first packets: a QARNO connection's rows wait
// while a connection that began before it is still undecided (a bounded amount).
//
// A tab: caption and "Client" the client's address:port, "Server" the server's, "BEX" empty
// (the log shows the BEX name), "Note" what happened to the bytes. Direction 0 is client to
// server and 1 server to client; the client is the side that sent the SYN, else the side with
// the higher port. A row's time is the capture time of the segment that completed it. The tab
// is closed once both directions ended (FIN or RST).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "log/packet_log.h"
#include "netimport/ip_layer.h"
#include "netimport/tcp_segment.h"
#include "wire/bytes.h"

namespace qarnolog::net {

struct NetImportOptions {
  std::vector<std::uint16_t> ports;  // connections on these ports are QARNO whatever they hold
};

class NetworkImport {
 public:
  // Connections followed at once before the oldest ones that ended or carried no data are let go.
  static constexpr std::size_t kMaxFollowed = 65536;
  // Bytes held for a connection that is not known to be QARNO yet, and for all of them.
  static constexpr std::size_t kMaxUndecidedBytes = 256u << 10;
  static constexpr std::size_t kMaxUndecidedTotal = 64u << 20;
  // Bytes of QARNO connections held back so that tabs keep the order of first packets.
  static constexpr std::size_t kMaxDeferredTotal = 64u << 20;

  // A row as stored in the log, for callers that print or index it.
  struct Row {
    LogConnection* connection = nullptr;
    RecordIndex record = 0;
    std::uint64_t frame = 0;  // the frame that completed the row
    std::uint8_t direction = 0;
    std::int64_t timeUs = 0;
    ByteView bytes;  // valid for the call only
    std::array<std::u16string_view, 4> texts;
    bool whole = false;  // stored as a BEX (else as bytes that do not parse)
  };
  using Each = std::function<void(const Row&)>;

  NetworkImport(PacketLog& log, NetImportOptions options);
  ~NetworkImport();
  NetworkImport(const NetworkImport&) = delete;
  NetworkImport& operator=(const NetworkImport&) = delete;

  // `each` is called for every row stored in the log.
  void setEach(Each each) { m_each = std::move(each); }

  // One captured frame of a link type that IsReadableLinkType accepts; `frame` is its number in
  // the file (from 1). A frame that cannot be read is counted in problems() and costs only itself.
  void feed(std::uint32_t linkType, std::int64_t timeUs, ByteView frame, std::uint64_t frameNumber);
  // The end of the capture: what the streams hold goes out, cut where it ends.
  void finish();

  // What could not be read, one line per kind: "N frames: reason (first: frame F)".
  [[nodiscard]] std::vector<std::string> problems() const;
  [[nodiscard]] std::uint64_t dropped() const { return m_dropped; }
  [[nodiscard]] std::size_t followed() const { return m_connections.size(); }

  struct Endpoint {
    std::array<std::uint8_t, 16> address{};
    std::uint16_t port = 0;
    friend bool operator==(const Endpoint&, const Endpoint&) = default;
  };
  struct FlowKey {
    bool v6 = false;
    Endpoint low, high;  // the two endpoints, ordered
    friend bool operator==(const FlowKey&, const FlowKey&) = default;
  };
  struct FlowHash {
    std::size_t operator()(const FlowKey& key) const;
  };

 private:
  struct Connection;
  struct Streams;
  struct HeldRow {
    std::uint8_t direction = 0;
    ByteString bytes;
    std::int64_t timeUs = 0;
    std::uint64_t frame = 0;
    std::string note;
    bool whole = false;
  };
  friend struct Streams;

  void problem(std::string_view what, std::uint64_t frame);
  void segment(const IpPacket& ip, const TcpSegment& tcp, std::int64_t timeUs);
  Connection* create(const FlowKey& key, const IpPacket& ip, const TcpSegment& tcp);
  void makeRoom();
  void startStreams(Connection& c);
  void onRow(Connection& c, std::uint8_t direction, ByteView bytes, std::int64_t timeUs,
             std::string_view note, bool whole, bool known);
  void decideQarno(Connection& c);
  void decideOther(Connection& c);
  // Makes the tabs of ready connections whose turn has come; with `force`, of all of them.
  void publish(bool force);
  void store(Connection& c, std::uint8_t direction, ByteView bytes, std::int64_t timeUs,
             std::uint64_t frame, std::string_view note, bool whole);
  void settle(Connection& c);

  PacketLog& m_log;
  NetImportOptions m_options;
  Each m_each;
  std::unordered_map<FlowKey, std::unique_ptr<Connection>, FlowHash> m_connections;
  std::deque<FlowKey> m_arrivals;  // keys in order of creation, for letting quiet ones go
  std::uint64_t m_order = 0;
  std::size_t m_undecidedTotal = 0;
  std::set<std::uint64_t> m_undecided;           // orders of undecided connections with data
  std::map<std::uint64_t, Connection*> m_ready;  // QARNO connections waiting for their tab
  std::size_t m_deferredBytes = 0;
  IpFragments m_fragments;
  std::uint64_t m_frame = 0;
  std::int64_t m_lastTimeUs = 0;
  std::uint64_t m_dropped = 0;
  struct Problem {
    std::uint64_t count = 0;
    std::uint64_t firstFrame = 0;
  };
  std::map<std::string, Problem> m_problems;
  std::u16string m_note16;
};

// "192.0.2.1:5190" or "[2001:db8::1]:5190".
[[nodiscard]] std::u16string EndpointText(bool v6, const NetworkImport::Endpoint& endpoint);

}  // namespace qarnolog::net
