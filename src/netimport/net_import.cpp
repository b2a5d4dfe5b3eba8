// Following TCP connections of a network capture into a log.
#include "netimport/net_import.h"

#include <algorithm>  // std::find, std::sort

#include "netimport/bex_cutter.h"
#include "netimport/link_layer.h"
#include "netimport/stream_reassembly.h"

namespace qarnolog::net {

namespace {

constexpr std::array<std::u16string_view, 4> kTitles = {u"Client", u"Server", u"BEX", u"Note"};
constexpr std::array<std::int32_t, 4> kWidths = {170, 170, 260, 300};

// Widens each ASCII digit of std::to_string one by one, so 5190 appends u"5190".
void AppendDecimal(std::u16string& out, unsigned value) {
  for (const char c : std::to_string(value)) out += char16_t(c);
}

}  // namespace

// One direction's row sink and the two directions' state machines.
struct NetworkImport::Streams {
  // The row sink of one direction. Each cut row goes to onRow together with its connection and
  // direction, so the cutters never see the connection itself.
  struct Side final : RowSink {
    Side(NetworkImport& o, Connection& c, std::uint8_t d)
        : owner(&o), connection(&c), direction(d) {}
    NetworkImport* owner;
    Connection* connection;
    std::uint8_t direction;
    void row(const CutRow& r) override {
      owner->onRow(*connection, direction, r.bytes, r.timeUs, r.note, r.whole, r.known);
    }
  };
  Side sides[2];
  BexCutter cutters[2];
  StreamReassembler streams[2];

  // Members are built in declaration order: sides, then the cutters given those sides, then the
  // reassemblers given those cutters. A reassembler keeps a reference to its sink, which is why
  // copying is deleted.
  Streams(NetworkImport& owner, Connection& c, bool boundary0, bool boundary1)
      : sides{Side(owner, c, 0), Side(owner, c, 1)},
        cutters{BexCutter(sides[0], boundary0), BexCutter(sides[1], boundary1)},
        streams{StreamReassembler(cutters[0]), StreamReassembler(cutters[1])} {}
  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;
};

struct NetworkImport::Connection {
  enum class Kind { Undecided, Qarno, Other };
  // Taken from ++m_order, so the first connection is 1. It keys m_ready and m_undecided and sets
  // the order of tabs.
  std::uint64_t order = 0;
  bool v6 = false;
  Endpoint client, server;
  Kind kind = Kind::Undecided;
  bool synSeen[2] = {false, false};
  // The SYN sequence numbers are kept so that streams started later, at the first payload or FIN,
  // can still be placed after the SYN.
  std::uint32_t synSeq[2] = {0, 0};
  bool ended[2] = {false, false};
  bool done = false;  // both directions ended
  std::unique_ptr<Streams> streams;
  // Rows waiting for a decision or for their turn. heldBytes is their total, counted in
  // m_undecidedTotal while Undecided and in m_deferredBytes once Qarno.
  std::vector<HeldRow> held;
  std::size_t heldBytes = 0;
  LogConnection* tab = nullptr;
  bool published = false;  // its rows go to the log (its tab is made with the first)
  std::u16string clientText, serverText;
};

// FNV-1a over the low endpoint then the high one: the 16 address bytes, then the port's high byte
// and low byte. v6 is not hashed, but equality still compares it.
std::size_t NetworkImport::FlowHash::operator()(const FlowKey& key) const {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
  for (const Endpoint* e : {&key.low, &key.high}) {
    for (const std::uint8_t b : e->address) mix(b);
    mix(std::uint8_t(e->port >> 8));
    mix(std::uint8_t(e->port));
  }
  return std::size_t(h);
}

std::u16string EndpointText(bool v6, const NetworkImport::Endpoint& e) {
  std::u16string out;
  if (!v6) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) out += u'.';
      AppendDecimal(out, e.address[std::size_t(i)]);
    }
  } else {
    // The longest run of two or more zero groups is written "::".
    std::array<unsigned, 8> groups{};
    for (std::size_t i = 0; i < 8; ++i)
      groups[i] = unsigned(e.address[2 * i] << 8 | e.address[2 * i + 1]);
    // bestLength starts at 1, so only runs of two or more zero groups qualify. The strict > keeps
    // the first of equally long runs. For groups 2001,db8,0,0,0,0,0,1 the run starts at 2 with
    // length 5, giving "[2001:db8::1]".
    int bestStart = -1, bestLength = 1;
    for (int i = 0; i < 8;) {
      int j = i;
      while (j < 8 && groups[std::size_t(j)] == 0) ++j;
      if (j - i > bestLength) bestStart = i, bestLength = j - i;
      // Skips past a zero run, or steps one group when there was none.
      i = j == i ? i + 1 : j;
    }
    out += u'[';
    for (int i = 0; i < 8; ++i) {
      if (i == bestStart) {
        out += u"::";
        i += bestLength - 1;
        continue;
      }
      // No separator at the start, or right after "::", whose second colon already serves as one.
      if (i > 0 && i != bestStart + bestLength) out += u':';
      static constexpr char16_t kHex[] = u"0123456789abcdef";
      bool leading = true;
      for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned digit = groups[std::size_t(i)] >> shift & 0xF;
        // Leading zero nibbles are dropped, but the last is always written, so a zero group prints
        // "0".
        if (leading && digit == 0 && shift > 0) continue;
        leading = false;
        out += kHex[digit];
      }
    }
    out += u']';
  }
  out += u':';
  AppendDecimal(out, e.port);
  return out;
}

NetworkImport::NetworkImport(PacketLog& log, NetImportOptions options)
    : m_log(log), m_options(std::move(options)) {}

NetworkImport::~NetworkImport() = default;

// Counts frames per distinct reason; the first frame is kept only when the count goes from 0 to 1.
void NetworkImport::problem(std::string_view what, std::uint64_t frame) {
  Problem& p = m_problems[std::string(what)];
  if (p.count++ == 0) p.firstFrame = frame;
}

// m_problems is a std::map, so the lines come out sorted by reason text; a count of 1 reads "1
// frame: ".
std::vector<std::string> NetworkImport::problems() const {
  std::vector<std::string> out;
  for (const auto& [what, p] : m_problems)
    out.push_back(std::to_string(p.count) + (p.count == 1 ? " frame: " : " frames: ") + what +
                  " (first: frame " + std::to_string(p.firstFrame) + ")");
  if (m_fragments.dropped() > 0)
    out.push_back(std::to_string(m_fragments.dropped()) +
                  " IP datagrams left unfinished: too many fragmented at once");
  return out;
}

void NetworkImport::feed(std::uint32_t linkType, std::int64_t timeUs, ByteView frame,
                         std::uint64_t frameNumber) {
  // Set first, because rows cut during this call take their frame number from m_frame in onRow.
  // finish uses m_lastTimeUs.
  m_frame = frameNumber;
  m_lastTimeUs = timeUs;
  LinkPayload link;
  if (const std::string_view why = StripLinkLayer(linkType, frame, link); !why.empty())
    return problem(why, frameNumber);
  if (link.protocol == NetworkProtocol::Other) return;  // ARP and the like: not ours to show
  IpPacket ip;
  if (const std::string_view why = ParseIp(link.protocol, link.bytes, ip); !why.empty())
    return problem(why, frameNumber);
  // Fragments of other protocols are never reassembled. A false return with an empty reason is not
  // counted as a problem.
  if (ip.fragment) {
    if (ip.protocol != kProtocolTcp) return;
    ByteView whole;
    std::string_view why;
    if (!m_fragments.add(ip, whole, why)) {
      if (!why.empty()) problem(why, frameNumber);
      return;
    }
    ip.payload = whole;
  }
  if (ip.protocol != kProtocolTcp) return;
  TcpSegment tcp;
  if (const std::string_view why = ParseTcp(ip.payload, tcp); !why.empty())
    return problem(why, frameNumber);
  segment(ip, tcp, timeUs);
}

NetworkImport::Connection* NetworkImport::create(const FlowKey& key, const IpPacket& ip,
                                                 const TcpSegment& tcp) {
  // makeRoom runs before the limit check, so a full table can let quiet connections go first.
  makeRoom();
  if (m_connections.size() >= kMaxFollowed) {
    problem("connection not followed: too many at once", m_frame);
    return nullptr;
  }
  auto c = std::make_unique<Connection>();
  c->order = ++m_order;
  c->v6 = ip.v6;
  Endpoint source{ip.source, tcp.sourcePort};
  Endpoint destination{ip.destination, tcp.destinationPort};
  bool sourceIsClient = tcp.sourcePort >= tcp.destinationPort;
  if (tcp.syn) sourceIsClient = !tcp.ack;  // a SYN comes from the client, a SYN+ACK from the server
  c->client = sourceIsClient ? source : destination;
  c->server = sourceIsClient ? destination : source;
  const auto& ports = m_options.ports;
  // A named port on either side makes the connection Qarno at once; otherwise it stays Undecided
  // until its content decides.
  if (std::find(ports.begin(), ports.end(), tcp.sourcePort) != ports.end() ||
      std::find(ports.begin(), ports.end(), tcp.destinationPort) != ports.end())
    c->kind = Connection::Kind::Qarno;
  Connection* raw = c.get();
  m_connections[key] = std::move(c);
  m_arrivals.push_back(key);
  return raw;
}

void NetworkImport::makeRoom() {
  // The oldest connections that ended, or never carried data (half-open ones, a SYN flood, other
  // traffic) go first; those still being cut go to the back of the line. A few are looked at
  // per new connection, so that a line of busy ones costs no more than that.
  constexpr int kLookedAt = 64;
  for (int n = 0; n < kLookedAt && m_connections.size() >= kMaxFollowed && !m_arrivals.empty();
       ++n) {
    const FlowKey key = m_arrivals.front();
    m_arrivals.pop_front();
    const auto it = m_connections.find(key);
    // Keys whose connection was already erased are dropped here.
    if (it == m_connections.end()) continue;
    const Connection& c = *it->second;
    // Busy means waiting in m_ready, holding undecided data, or not done with live streams or held
    // rows.
    const bool busy = m_ready.contains(c.order) || m_undecided.contains(c.order) ||
                      (!c.done && (c.streams || !c.held.empty()));
    if (busy)
      m_arrivals.push_back(key);
    else
      m_connections.erase(it);
  }
  // Erased connections leave stale keys behind; once the deque passes twice the limit plus the
  // live count, they are swept.
  if (m_arrivals.size() > 2 * kMaxFollowed + m_connections.size()) {
    std::erase_if(m_arrivals, [this](const FlowKey& k) { return !m_connections.contains(k); });
  }
}

void NetworkImport::startStreams(Connection& c) {
  if (c.streams) return;
  // A connection enters m_undecided only when it first carries data, so data-less ones never hold
  // back the order of tabs.
  if (c.kind == Connection::Kind::Undecided) m_undecided.insert(c.order);
  c.streams = std::make_unique<Streams>(*this, c, c.synSeen[0], c.synSeen[1]);
  for (int d = 0; d < 2; ++d)
    if (c.synSeen[d]) c.streams->streams[d].syn(c.synSeq[d]);
}

void NetworkImport::segment(const IpPacket& ip, const TcpSegment& tcp, std::int64_t timeUs) {
  const Endpoint source{ip.source, tcp.sourcePort};
  const Endpoint destination{ip.destination, tcp.destinationPort};
  // Ordering the endpoints gives both directions the same key.
  const bool sourceLow =
      std::tie(source.address, source.port) < std::tie(destination.address, destination.port);
  const FlowKey key{ip.v6, sourceLow ? source : destination, sourceLow ? destination : source};
  auto it = m_connections.find(key);
  Connection* c = it == m_connections.end() ? nullptr : it->second.get();
  if (c != nullptr && c->done && tcp.syn && !tcp.ack) {  // the ports are used again
    // m_ready holds a raw pointer to this connection, so its waiting rows are forced out before it
    // is erased.
    if (m_ready.contains(c->order)) publish(true);
    m_connections.erase(it);
    c = nullptr;
  }
  if (c == nullptr) {
    // A bare ACK or a RST alone says nothing about a connection worth a tab.
    if (tcp.rst || (!tcp.syn && !tcp.fin && tcp.payload.empty())) return;
    c = create(key, ip, tcp);
    if (c == nullptr) return;
  }
  // Connections judged Other, or ended in both directions, ignore every later segment.
  if (c->kind == Connection::Kind::Other || c->done) return;
  const std::uint8_t direction = source == c->client ? 0 : 1;
  // Only the first SYN of each direction is recorded; live streams receive it at once.
  if (tcp.syn && !c->synSeen[direction]) {
    c->synSeen[direction] = true;
    c->synSeq[direction] = tcp.seq;
    if (c->streams) c->streams->streams[direction].syn(tcp.seq);
  }
  if (!tcp.payload.empty() || tcp.fin) {
    startStreams(*c);
    c->streams->streams[direction].segment(tcp.seq, tcp.payload, tcp.fin, timeUs);
  }
  // A RST flushes what each direction holds, with its gaps, and ends both, even when the RST
  // carries no data.
  if (tcp.rst && c->streams) {
    c->streams->streams[0].reset(timeUs);
    c->streams->streams[1].reset(timeUs);
  }
  if (tcp.rst) c->ended[0] = c->ended[1] = true;
  if (c->streams)
    for (int d = 0; d < 2; ++d) c->ended[d] = c->ended[d] || c->streams->streams[d].ended();
  settle(*c);
}

void NetworkImport::settle(Connection& c) {
  // Rows already held plus bytes still inside the cutters are counted; past kMaxUndecidedBytes the
  // connection is judged Other.
  if (c.kind == Connection::Kind::Undecided && c.streams &&
      c.heldBytes + c.streams->cutters[0].held() + c.streams->cutters[1].held() >
          kMaxUndecidedBytes)
    decideOther(c);
  if (!c.done && c.ended[0] && c.ended[1]) {
    c.done = true;
    if (c.kind == Connection::Kind::Undecided) decideOther(c);
    // The tab exists only once rows were stored. A connection still in m_ready is closed later by
    // publish.
    if (c.tab != nullptr) m_log.close(*c.tab);
  }
  // Streams are freed once they can yield nothing more that is kept.
  if (c.kind == Connection::Kind::Other || c.done) c.streams.reset();
}

void NetworkImport::decideOther(Connection& c) {
  c.kind = Connection::Kind::Other;
  m_undecidedTotal -= c.heldBytes;
  // Held rows of an Other connection are discarded and their memory released.
  c.held.clear();
  c.held.shrink_to_fit();
  c.heldBytes = 0;
  m_undecided.erase(c.order);
  // Leaving m_undecided may let a later ready connection have its turn.
  publish(false);
}

void NetworkImport::decideQarno(Connection& c) {
  c.kind = Connection::Kind::Qarno;
  m_undecidedTotal -= c.heldBytes;
  // The held bytes move from the undecided budget to the deferred one, which publish bounds.
  m_deferredBytes += c.heldBytes;
  m_undecided.erase(c.order);
  m_ready.emplace(c.order, &c);
  publish(false);
}

void NetworkImport::publish(bool force) {
  // Tabs are made in the order of the connections' first packets: a QARNO connection waits
  // while one that began before it may still turn out to be QARNO, unless too much waits.
  while (!m_ready.empty()) {
    const auto first = m_ready.begin();
    // A waiting connection holds back only when not forced, the deferred bytes are within bound,
    // and the oldest undecided connection began earlier. With undecided 3 and ready 5 it returns;
    // with ready 2, 2 is published.
    if (!force && m_deferredBytes <= kMaxDeferredTotal && !m_undecided.empty() &&
        *m_undecided.begin() < first->first)
      return;
    Connection& c = *first->second;
    m_ready.erase(first);
    // Set before storing, so rows cut afterwards go straight to store from onRow.
    c.published = true;
    std::vector<HeldRow> held;
    held.swap(c.held);
    m_deferredBytes -= c.heldBytes;
    c.heldBytes = 0;
    for (const HeldRow& r : held)
      store(c, r.direction, r.bytes, r.timeUs, r.frame, r.note, r.whole);
    // Closes the tab of a connection that ended while it waited.
    if (c.done && c.tab != nullptr) m_log.close(*c.tab);
  }
}

void NetworkImport::onRow(Connection& c, std::uint8_t direction, ByteView bytes,
                          std::int64_t timeUs, std::string_view note, bool whole, bool known) {
  if (c.kind == Connection::Kind::Other) return;
  // Past the total budget the connection is judged Other, and this row is lost with the rest.
  if (c.kind == Connection::Kind::Undecided && m_undecidedTotal + bytes.size() > kMaxUndecidedTotal)
    return decideOther(c);
  if (c.kind == Connection::Kind::Qarno && c.published)
    return store(c, direction, bytes, timeUs, m_frame, note, whole);
  c.held.push_back({direction, ByteString(bytes.begin(), bytes.end()), timeUs, m_frame,
                    std::string(note), whole});
  c.heldBytes += bytes.size();
  if (c.kind == Connection::Kind::Undecided) {
    m_undecidedTotal += bytes.size();
    // A row with a known BEX name decides Qarno; the row itself is already held, so it is
    // published with the others.
    if (known) decideQarno(c);
    return;
  }
  // Qarno but not yet published: held and counted as deferred. emplace does nothing if the
  // connection already waits.
  m_deferredBytes += bytes.size();
  m_ready.emplace(c.order, &c);  // a named port's connection is ready with its first row
  publish(false);
}

void NetworkImport::store(Connection& c, std::uint8_t direction, ByteView bytes,
                          std::int64_t timeUs, std::uint64_t frame, std::string_view note,
                          bool whole) {
  // The tab is made with the first stored row; connId is the order cut to 32 bits.
  if (c.tab == nullptr) {
    c.clientText = EndpointText(c.v6, c.client);
    c.serverText = EndpointText(c.v6, c.server);
    ConnectionInfo info;
    info.connId = std::uint32_t(c.order);
    info.caption = c.clientText;
    info.titles = kTitles;
    info.widths = kWidths;
    c.tab = &m_log.create(info);
  }
  m_note16.assign(note.begin(), note.end());  // the notes are ASCII
  LogPacket packet;
  packet.direction = direction;
  packet.bytes = bytes;
  packet.timeUs = timeUs;
  packet.texts = {c.clientText, c.serverText, u"", m_note16};
  packet.keepTextsUnparsed = true;  // skipped and cut bytes say what they are
  // A row the log refuses is counted in m_dropped and never reaches m_each.
  if (!m_log.store(*c.tab, packet, whole)) {
    ++m_dropped;
    return;
  }
  if (m_each)
    m_each(
        {c.tab, c.tab->store().size() - 1, frame, direction, timeUs, bytes, packet.texts, whole});
}

void NetworkImport::finish() {
  std::vector<Connection*> open;
  for (auto& [key, c] : m_connections)
    if (c->streams) open.push_back(c.get());
  // Streams are flushed in the order of first packets. Undecided ones become Other, and
  // publish(true) then writes every waiting Qarno connection whatever the order.
  std::sort(open.begin(), open.end(),
            [](const Connection* a, const Connection* b) { return a->order < b->order; });
  for (Connection* c : open) {
    c->streams->streams[0].finish(m_lastTimeUs);
    c->streams->streams[1].finish(m_lastTimeUs);
    if (c->kind == Connection::Kind::Undecided) decideOther(*c);
    c->streams.reset();
  }
  publish(true);
}

}  // namespace qarnolog::net
