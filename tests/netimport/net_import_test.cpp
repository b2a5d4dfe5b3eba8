// The network import over frames built by hand: bad input at every layer costs only its frame,
// the client and direction, tabs and their closing, QARNO found by content or by port, and the
// bounds (a SYN flood, a 4 GiB BEX, overlapping retransmissions).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "netimport/link_layer.h"
#include "netimport/net_import.h"

namespace qarnolog::net {
namespace {

using namespace test;

// One row as the sink saw it, with the bytes and the note (texts[3]) copied into owned strings.
struct Seen {
  std::uint8_t direction;
  ByteString bytes;
  bool whole;
  std::string note;
};

// Harness around one NetworkImport writing into its own log: each row passed to setEach is
// recorded in rows, and frames counts what was fed.
class Import {
 public:
  explicit Import(NetImportOptions options = {}) : import(log, std::move(options)) {
    import.setEach([this](const NetworkImport::Row& r) {
      rows.push_back({r.direction, ByteString(r.bytes.begin(), r.bytes.end()), r.whole,
                      std::string(r.texts[3].begin(), r.texts[3].end())});
  });
} void feed(ByteView frame, std::uint32_t linkType = kLinkEthernet) {
  // Frames are numbered from 1 and frame n is stamped n*1000 microseconds. So a row completed by
  // the third frame has time 3000, and a problem in the first frame names frame 1.
  ++frames;
  import.feed(linkType, std::int64_t(frames) * 1000, frame, frames);
}
// Wraps the segment in IPv4 and Ethernet and feeds it under the Ethernet link type.
void feed(const Segment& s) {
  feed(Frame(s));
}

// Declared before import so it is constructed first: the import's constructor is handed this log.
PacketLog log;
NetworkImport import;
std::vector<Seen> rows;
std::uint64_t frames = 0;
};  // namespace

// Keeps each UTF-16 unit as one char, enough for the ASCII captions, titles and notes compared
// here.
std::string Text(std::u16string_view s) {
  return std::string(s.begin(), s.end());
}

const ByteString kA = Bex(1, kType, kHello, "alice");
const ByteString kB = Bex(2, kType, kLogin, "0123456789");

// A client and server exchanging segments, with sequence numbers kept per side.
struct Talk {
  Segment client{.seq = 1000};
  Segment server{.source = 0x0A000002,
                 .destination = 0x0A000001,
                 .sourcePort = 5190,
                 .destinationPort = 50000,
                 .seq = 9000};
  // Returns a copy of one side's segment with the given flags and payload, then moves that side on
  // by the payload length plus one for a SYN or FIN. A client SYN at 1000 moves it to 1001; kA (22
  // bytes) sent next at 1001 moves it to 1023.
  Segment next(bool fromClient, ByteView payload, std::uint8_t flags = kPsh | kAck) {
    Segment& s = fromClient ? client : server;
    Segment out = s;
    out.flags = flags;
    out.payload.assign(payload.begin(), payload.end());
    s.seq += std::uint32_t(payload.size()) + ((flags & (kSyn | kFin)) ? 1 : 0);
    return out;
  }
};

// Each malformed frame is fed as frame 1, followed by two good segments. The import must record
// exactly one problem, naming frame 1, and still produce both rows.
TEST(NetworkImport, BadFramesCostOnlyThemselves) {
  const ByteString good = Frame(Segment{.seq = 1, .payload = kA});
  // In the Ethernet frame, byte 14 is the IPv4 version and header length, bytes 16 and 17 the
  // total length, and byte 14 + 20 + 12 the TCP data offset.
  ByteString ihlShort = good;
  ihlShort[14] = 0x44;  // IHL 4: 16 bytes, below the minimum
  ByteString ihlLong = good;
  ihlLong[14] = 0x4F;  // IHL 15: 60 bytes, longer than the whole packet
  // Only the first 24 bytes of the IPv4 packet, with the header length set to 7 words.
  ByteString ihlPastPacket = Ethernet(ByteView(good).subspan(14, 24));
  ihlPastPacket[14] = 0x47;  // 28 bytes claimed, 24 there
  ByteString totalLong = good;
  totalLong[16] = 0x7F;  // total length far past the captured bytes
  ByteString totalShort = good;
  totalShort[16] = 0;
  totalShort[17] = 10;  // below the header length
  ByteString offsetShort = good;
  offsetShort[14 + 20 + 12] = 0x40;  // data offset 16
  ByteString offsetPast =
      Ethernet(Ipv4(0x0A000001, 0x0A000002, ByteView(TcpBytes(Segment{.seq = 1})).first(20)));
  offsetPast[14 + 20 + 12] = 0xF0;  // data offset 60 in a 20-byte segment
  // EtherType 0x86DD followed by 30 bytes, fewer than the 40-byte IPv6 header.
  ByteString ipv6Short(14, 0x02);
  ipv6Short[12] = 0x86;
  ipv6Short[13] = 0xDD;
  ipv6Short.insert(ipv6Short.end(), 30, 0x60);
  // A whole 40-byte IPv6 header and nothing after it; bytes 18 and 19 hold the payload length and
  // byte 20 the next header.
  ByteString ipv6Long = ipv6Short;
  ipv6Long.resize(14 + 40, 0);
  ipv6Long[14] = 0x60;
  ipv6Long[18] = 0x10;  // payload length 4096, nothing there
  // Payload length 4 with four zero bytes present, so a fragment header is named but only half of
  // it is there.
  ByteString ipv6Fragment = ipv6Long;
  ipv6Fragment[18] = 0;
  ipv6Fragment[19] = 4;   // payload length 4
  ipv6Fragment[20] = 44;  // a fragment header, which needs 8 bytes
  ipv6Fragment.resize(ipv6Fragment.size() + 4, 0);
  struct Bad {
    const char* name;
    ByteString frame;
    std::uint32_t linkType;
    const char* problem;
  };
  // good is a 62-byte IPv4 packet (20 header, 20 TCP, 22 of kA), so a header length of 60 leaves 2
  // bytes for TCP and the problem is reported at the TCP layer. Cutting the frame inside the TCP
  // header leaves the IPv4 total length counting the whole segment, so that case is reported on
  // the total length; an honest cut is tested in TcpCutInsideItsHeader.
  const Bad cases[] = {
      {"Ethernet header cut",            ByteString(good.begin(),                 good.begin() + 10),                                               kLinkEthernet,
       "Ethernet header cut short"},
      {"VLAN tag cut",
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0x81, 0, 0, 5},
       kLinkEthernet,                                                                                         "VLAN tag cut short"                                                                                                                                                                                                                                                                                                                   },
      {"cooked header cut",                                ByteString(15,                                                     0),                                                                         kLinkLinuxSll,"Linux cooked header cut short"},
      {"cooked v2 header cut", ByteString(19,                                        0),                                                                                   kLinkLinuxSll2,
       "Linux cooked v2 header cut short"},
      {"loopback header cut",                  ByteString(3,                                        0),                                                                                                        kLinkNull,                                                                                                                                                                                                                                                                       "loopback header cut short"},
      {"IPv4 header cut",                              ByteString(good.begin(),                     good.begin() + 30),kLinkEthernet,
       "IPv4 header cut short"},
      {"IHL below 20",ihlShort,kLinkEthernet,                                                                              "IPv4 header length below 20"                                                                                                                                                                                                                                                                                                         },
      {"IHL past the packet",                   ihlPastPacket,                                                                       kLinkEthernet,                                                                                                                                              "IPv4 header length beyond the packet"                                                                                                                                                                                                                      },
      {"IHL swallowing the TCP header",            ihlLong,                    kLinkEthernet, "TCP header cut short"},
      {"total length lies",  totalLong,                       kLinkEthernet,
       "IPv4 total length beyond the captured bytes"                                                                                                                                                                                                                   },
      {"total below header",              totalShort,                                           kLinkEthernet,
       "IPv4 total length below the header length"                                                                                                                                                                                                                                                                                   },
      {"IPv6 header cut",             ipv6Short,                             kLinkEthernet,                                      "IPv6 header cut short"                                                                                                                                                                                                                                                                                     },
      {"IPv6 payload length lies",                ipv6Long,                                  kLinkEthernet,                                                         "IPv6 payload length beyond"                                                                                                                                                                               },
      {"IPv6 fragment header cut",       ipv6Fragment,                       kLinkEthernet,                                         "IPv6 fragment header cut short"                                                                                                                                       },
      {"TCP header cut",       ByteString(good.begin(),                            good.begin() + 14 + 20 + 10),                                                         kLinkEthernet,
       "IPv4 total length beyond"},
      {"TCP data offset below 20",                 offsetShort,                           kLinkEthernet,                                    "TCP data offset below 20"                                                                                                                                                 },
      {"TCP data offset past the segment",                                offsetPast,                                              kLinkEthernet,
       "TCP data offset past the segment"                                                                                                                                                                                                                              },
      {"link type not read",                                good,                                      999,                                                             "link type not read"                                    },
  };
  for (const Bad& c : cases) {
    Import in;
    in.feed(c.frame, c.linkType);
    // The good frames continue the client's stream: the second starts 22 bytes, kA's size, after
    // the first.
    in.feed(Frame(Segment{.seq = 1, .payload = kA}));
    in.feed(Frame(Segment{.seq = 1 + std::uint32_t(kA.size()), .payload = kB}));
    in.import.finish();
    const auto problems = in.import.problems();
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
    // The frame number must be followed by a closing parenthesis, so frame 10 or 11 would not
    // match.
    EXPECT_NE(problems[0].find("frame 1)"), std::string::npos) << c.name;
    ASSERT_EQ(in.rows.size(), 2u) << c.name;  // the good frames after it still count
  }
}

TEST(NetworkImport, TcpCutInsideItsHeader) {
  // The IP total length is honest, the TCP header is not all there.
  Import in;
  // The IPv4 total length is 20 + 12 and all 32 bytes are there, so only the TCP check can fail.
  in.feed(Ethernet(Ipv4(1, 2, ByteView(TcpBytes(Segment{})).first(12))));
  ASSERT_EQ(in.import.problems().size(), 1u);
  EXPECT_NE(in.import.problems()[0].find("TCP header cut short"), std::string::npos);
}

// SYN, SYN-ACK, kA from the client, kB from the server, then a FIN each way: the tab stays open
// after the first FIN and closes only on the second.
TEST(NetworkImport, HandshakeTabDirectionAndClose) {
  Import in;
  Talk t;
  in.feed(t.next(true, {}, kSyn));
  in.feed(t.next(false, {}, kSyn | kAck));
  in.feed(t.next(true, kA));
  in.feed(t.next(false, kB));
  in.feed(t.next(true, {}, kFin | kAck));
  ASSERT_EQ(in.log.count(), 1u);
  EXPECT_FALSE(in.log.connection(0).Closed());
  in.feed(t.next(false, {}, kFin | kAck));
  EXPECT_TRUE(in.log.connection(0).Closed());
  const LogConnection& tab = in.log.connection(0);
  EXPECT_EQ(Text(tab.caption()), "10.0.0.1:50000");
  EXPECT_EQ(Text(tab.titles()[0]), "Client");
  EXPECT_EQ(Text(tab.titles()[3]), "Note");
  ASSERT_EQ(tab.store().size(), 2u);
  EXPECT_EQ(tab.store().direction(0), 0);
  EXPECT_EQ(tab.store().direction(1), 1);
  // Columns 0 to 3 of a row: client endpoint, server endpoint, BEX name and an empty note.
  EXPECT_EQ(Text(tab.store().colText(1, 0).toU16()), "10.0.0.1:50000");
  EXPECT_EQ(Text(tab.store().colText(1, 1).toU16()), "10.0.0.2:5190");
  EXPECT_TRUE(Text(tab.store().colText(1, 2).toU16()).starts_with("QARNO_BEX_"));  // the BEX's name
  EXPECT_EQ(Text(tab.store().colText(1, 3).toU16()), "");
  EXPECT_EQ(tab.store().record(0).TimeUs(), 3000);  // the third frame completed it
}

TEST(NetworkImport, ClientWithoutHandshakeIsTheHigherPort) {
  // The first packet seen goes from the server (low port) to the client.
  Import in;
  Talk t;
  // Without a SYN the client is taken as the higher port, 50000 over 5190, even though the
  // server's segment comes first.
  in.feed(t.next(false, kB));
  in.feed(t.next(true, kA));
  in.import.finish();
  ASSERT_EQ(in.log.count(), 1u);
  EXPECT_EQ(Text(in.log.connection(0).caption()), "10.0.0.1:50000");
  ASSERT_EQ(in.rows.size(), 2u);
  // kB was sent by the server, so its row must have direction 1 and kA's direction 0.
  for (const Seen& r : in.rows) EXPECT_EQ(r.direction, r.bytes == kB ? 1 : 0);
  // Found when the capture ended, each is timed by the frame that brought its last byte.
  EXPECT_EQ(in.log.connection(0).store().record(0).TimeUs() +
                in.log.connection(0).store().record(1).TimeUs(),
            3000);
}

// A RST from the server closes the tab, though neither side sent a FIN.
TEST(NetworkImport, ResetClosesBothWays) {
  Import in;
  Talk t;
  in.feed(t.next(true, {}, kSyn));
  in.feed(t.next(true, kA));
  in.feed(t.next(false, {}, kRst));
  ASSERT_EQ(in.log.count(), 1u);
  EXPECT_TRUE(in.log.connection(0).Closed());
}

// A BEX of an unknown type and HTTP text do not show the connection as QARNO, so it gets no tab.
// Naming the server port 5190 in the options gives it one anyway.
TEST(NetworkImport, OtherTrafficGetsNoTabUnlessItsPortIsNamed) {
  const ByteString unknownOnly = Bex(1, kUnknownType, 1, "x");
  for (const bool named : {false, true}) {
    NetImportOptions options;
    if (named) options.ports = {5190};
    Import in(options);
    Talk t;
    in.feed(t.next(true, {}, kSyn));
    in.feed(t.next(true, unknownOnly));
    in.feed(t.next(true, Bytes("GET / HTTP/1.1\r\n\r\n")));
    in.import.finish();
    EXPECT_EQ(in.log.count(), named ? 1u : 0u) << named;
  }
}

// Both rounds reuse the same endpoints and sequence numbers; after both FINs the second SYN must
// start a new tab with another connection id.
TEST(NetworkImport, SameConnectionAfterCloseIsANewTab) {
  Import in;
  for (int round = 0; round < 2; ++round) {
    Talk t;
    in.feed(t.next(true, {}, kSyn));
    in.feed(t.next(true, kA));
    in.feed(t.next(true, {}, kFin));
    in.feed(t.next(false, {}, kFin));
  }
  ASSERT_EQ(in.log.count(), 2u);
  EXPECT_NE(in.log.connection(0).ConnId(), in.log.connection(1).ConnId());
}

TEST(NetworkImport, TabsKeepTheOrderOfFirstPackets) {
  // X begins first but shows its first whole BEX after Y has shown one; then X turns out to be
  // QARNO (tabs X, Y), or other traffic (tab Y once X ends).
  for (const bool xIsQarno : {true, false}) {
    Import in;
    Talk x;
    Talk y;
    // Y differs from X only in the client port, 50001.
    y.client.sourcePort = 50001;
    y.server.destinationPort = 50001;
    in.feed(x.next(true, {}, kSyn));
    in.feed(y.next(true, {}, kSyn));
    const ByteString xData = xIsQarno ? kA : Bytes("GET / HTTP/1.1\r\nHost: example\r\n\r\n");
    // Ten bytes are fewer than a BEX's 17-byte header, so X cannot be judged yet, and Y's complete
    // kB is held back to keep X's place.
    in.feed(x.next(true, ByteView(xData).first(10)));
    in.feed(y.next(true, kB));
    EXPECT_EQ(in.log.count(), 0u) << xIsQarno;  // Y waits for X
    // The rest of X completes kA or the HTTP request; both FINs then end X so the tabs can be
    // settled.
    in.feed(x.next(true, ByteView(xData).subspan(10)));
    in.feed(x.next(true, {}, kFin));
    in.feed(x.next(false, {}, kFin));
    ASSERT_EQ(in.log.count(), xIsQarno ? 2u : 1u) << xIsQarno;
    EXPECT_EQ(Text(in.log.connection(in.log.count() - 1).caption()), "10.0.0.1:50001");
    if (xIsQarno) {
      EXPECT_EQ(Text(in.log.connection(0).caption()), "10.0.0.1:50000");
      EXPECT_TRUE(in.log.connection(0).Closed());
    }
    EXPECT_EQ(in.log.connection(in.log.count() - 1).store().size(), 1u);
  }
}

TEST(NetworkImport, SynFloodStaysBounded) {
  // 100,000 half-open connections, then one real one: the quiet ones are let go, the real one
  // is followed.
  constexpr std::uint32_t kFlood = 100000;
  Import in;
  // Each SYN comes from its own source address counting up from 0x0B000000, with ports cycling
  // through 1024 to 61023.
  for (std::uint32_t i = 0; i < kFlood; ++i)
    in.feed(Segment{.source = 0x0B000000 + i,
                    .sourcePort = std::uint16_t(1024 + i % 60000),
                    .seq = i,
                    .flags = kSyn});
  // However many connections were started, the number followed stays within kMaxFollowed.
  EXPECT_LE(in.import.followed(), NetworkImport::kMaxFollowed);
  Talk t;
  in.feed(t.next(true, {}, kSyn));
  in.feed(t.next(true, kA));
  in.import.finish();
  ASSERT_EQ(in.log.count(), 1u);
  // The connection begun after the flood is still followed and yields its one BEX.
  EXPECT_EQ(in.log.connection(0).store().size(), 1u);
}

TEST(NetworkImport, BexDeclaringFourGibIsShownCut) {
  Import in;
  Talk t;
  in.feed(t.next(true, {}, kSyn));
  in.feed(t.next(true, kA));
  // Declares 0xFFFFFFFF data bytes but carries 1000, so the BEX can never be completed.
  const ByteString huge = Bex(2, kType, kLogin, std::string(1000, 'x'), 0xFFFFFFFF);
  in.feed(t.next(true, huge));
  in.feed(t.next(true, {}, kFin));
  in.feed(t.next(false, {}, kFin));
  // The rows are kA and the cut BEX. The cut one is delivered when both FINs close the connection,
  // marked not whole, with exactly the 1017 bytes that arrived and a note that the connection
  // closed.
  ASSERT_EQ(in.rows.size(), 2u);
  EXPECT_FALSE(in.rows[1].whole);
  EXPECT_EQ(in.rows[1].bytes, huge);
  EXPECT_NE(in.rows[1].note.find("connection closed"), std::string::npos) << in.rows[1].note;
}

TEST(NetworkImport, TenThousandOverlappingRetransmissions) {
  Import in;
  Talk t;
  in.feed(t.next(true, {}, kSyn));
  ByteString stream;
  // 300 BEXes of 27 bytes make an 8,100-byte stream.
  for (int i = 0; i < 300; ++i) {
    const ByteString b = Bex(std::uint32_t(i), kType, kHello, "0123456789");
    stream.insert(stream.end(), b.begin(), b.end());
  }
  const std::uint32_t start = t.client.seq;
  for (std::uint32_t i = 0; i < 10000; ++i) {
    // Starts are spread over 0 to 7,900: i = 0 gives 0 and i = 9999 gives 7,900, so the last
    // 200-byte window ends at byte 8,100. Each step moves less than one byte, so every segment
    // overlaps the one before by at least 199 bytes. The product stays below 2^32, at most 9999 *
    // 7900.
    const std::uint32_t at = i * std::uint32_t(stream.size() - 200) / 9999;  // the last at the end
    Segment s = t.client;
    s.seq = start + at;
    s.payload.assign(stream.begin() + at, stream.begin() + at + 200);
    in.feed(s);
  }
  in.import.finish();
  ASSERT_EQ(in.rows.size(), 300u);
  // All 300 BEXes arrive whole, and the overlaps show in the notes, checked on row 10.
  for (const Seen& r : in.rows) EXPECT_TRUE(r.whole) << r.note << " " << r.bytes.size();
  EXPECT_NE(in.rows[10].note.find("retransmission"), std::string::npos);
}

TEST(NetworkImport, Ipv4FragmentsInAnyOrder) {
  Import in;
  Talk t;
  in.feed(t.next(true, {}, kSyn));
  // The TCP segment is 20 header bytes plus kA and kB, 69 bytes in all, sent as fragments of IPv4
  // datagram id 7.
  const ByteString tcp = TcpBytes(t.next(true, Join({kA, kB})));
  // Three fragments of 16, 16 and the rest, the last first and the middle one twice.
  const ByteView v(tcp);
  // The fragment offset counts 8-byte units: 4 with no more-fragments flag is the last piece, from
  // byte 32.
  in.feed(Ethernet(Ipv4(0x0A000001, 0x0A000002, v.subspan(32), 7, 4)));
  // 0x2000 sets more-fragments and 2 puts the piece at byte 16; it is fed twice.
  in.feed(Ethernet(Ipv4(0x0A000001, 0x0A000002, v.subspan(16, 16), 7, 0x2000 | 2)));
  in.feed(Ethernet(Ipv4(0x0A000001, 0x0A000002, v.subspan(16, 16), 7, 0x2000 | 2)));
  // Only when the first piece, at offset 0, arrives is the datagram whole, and then both BEXes
  // come out.
  in.feed(Ethernet(Ipv4(0x0A000001, 0x0A000002, v.first(16), 7, 0x2000)));
  ASSERT_EQ(in.rows.size(), 2u);
  EXPECT_EQ(in.rows[0].bytes, kA);
  EXPECT_EQ(in.rows[1].bytes, kB);
}

// The flag selects IPv6, whose addresses are bracketed: a run of zero groups becomes ::, groups
// drop leading zeros, and with no zero group all eight are written. IPv4 uses the first four bytes
// in dotted form.
TEST(NetworkImport, EndpointTexts) {
  NetworkImport::Endpoint v6{
      {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      5190
  };
  EXPECT_EQ(Text(EndpointText(true, v6)), "[2001:db8::1]:5190");
  NetworkImport::Endpoint all{
      {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8},
      1
  };
  EXPECT_EQ(Text(EndpointText(true, all)), "[1:2:3:4:5:6:7:8]:1");
  NetworkImport::Endpoint loop{
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      2
  };
  EXPECT_EQ(Text(EndpointText(true, loop)), "[::1]:2");
  NetworkImport::Endpoint v4{
      {127, 0, 0, 1},
      80
  };
  EXPECT_EQ(Text(EndpointText(false, v4)), "127.0.0.1:80");
}

}  // namespace qarnolog::net
}  // namespace qarnolog::net
