// Capture files into a log: classic pcap through libpcap, pcapng through our reader with
// QarnoLog's own interfaces and network interfaces side by side, and files that are neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/pcapng_writer.h"
#include "frames.h"
#include "netimport/capture_import.h"
#include "netimport/link_layer.h"

namespace qarnolog::net {
namespace {

using namespace test;

// Two BEXes of 22 and 27 bytes: the 17-byte header plus five and ten data bytes.
const ByteString kA = Bex(1, kType, kHello, "alice");
const ByteString kB = Bex(2, kType, kLogin, "0123456789");

std::vector<ByteString> Conversation() {
  Segment c{.seq = 100, .flags = kSyn};
  std::vector<ByteString> frames{Ipv4(c.source, c.destination, TcpBytes(c))};
  c.seq = 101;
  c.flags = kPsh | kAck;
  c.payload = Join({kA, kB});
  frames.push_back(Ipv4(c.source, c.destination, TcpBytes(c)));
  return frames;
}

// Everything one import leaves behind. status starts at More so Load's loop runs at least once,
// and frames gets the frame number of each stored row.
struct Loaded {
  PacketLog log;
  CaptureLoader::Status status = CaptureLoader::Status::More;
  std::string error;
  std::vector<std::string> problems;
  std::vector<std::uint64_t> frames;
};

// Steps the importer one unit at a time until the status leaves More, then copies out the error
// message and problems. Progress must reach 1.0 whether the file was read, cut short or refused.
void Load(ByteView file, Loaded& out) {
  CaptureImporter importer(file, out.log);
  while (out.status == CaptureLoader::Status::More)
    out.status =
        importer.step(1, [&](const CaptureLoader::Stored& s) { out.frames.push_back(s.frame); });
  out.error = importer.error().message;
  out.problems = importer.problems();
  EXPECT_EQ(importer.progress(), 1.0);
}

TEST(CaptureImport, ClassicPcapOfRawIp) {
  const ByteString file = ClassicPcap(kLinkRaw, Conversation());
  Loaded in;
  Load(file, in);
  EXPECT_EQ(in.status, CaptureLoader::Status::Done) << in.error;
  ASSERT_EQ(in.log.count(), 1u);
  const PacketStore& store = in.log.connection(0).store();
  ASSERT_EQ(store.size(), 2u);
  // ClassicPcap stamps record n with second 1700000000 + n - 1 and zero microseconds, so the first
  // row, completed by the second record, carries that record's time in microseconds.
  EXPECT_EQ(store.record(0).TimeUs(), 1700000001LL * 1000000);
  // Both rows report frame 2, the frame that brought their last byte.
  EXPECT_EQ(in.frames, (std::vector<std::uint64_t>{2, 2}));
}

TEST(CaptureImport, TornLastRecordKeepsWhatCameBefore) {
  ByteString file = ClassicPcap(kLinkRaw, Conversation());
  const std::vector<ByteString> last = {Ipv4(1, 2, TcpBytes(Segment{}))};
  const ByteString more = ClassicPcap(kLinkRaw, last);
  // Appends a third record from more, skipping its 24-byte file header and dropping its last 10
  // bytes, so the file ends inside that record.
  file.insert(file.end(), more.begin() + 24, more.end() - 10);
  Loaded in;
  Load(file, in);
  EXPECT_EQ(in.status, CaptureLoader::Status::Failed);
  EXPECT_NE(in.error.find("truncated"), std::string::npos) << in.error;
  ASSERT_EQ(in.log.count(), 1u);
  EXPECT_EQ(in.log.connection(0).store().size(), 2u);
}

TEST(CaptureImport, PcapngWithOurPacketsAndNetworkTrafficShowsBoth) {
  ByteString file;
  AppendSectionHeader(file, "");
  CaptureConnection ours;
  ours.connId = 42;
  ours.caption = u"host tab";
  ours.titles = {u"a", u"b", u"c", u"d"};
  AppendInterface(file, ours);
  CaptureConnection ethernet;
  ethernet.linkType = kLinkEthernet;
  AppendInterface(file, ethernet);
  CaptureConnection user1;  // a link type neither ours nor a network one
  user1.linkType = 148;
  user1.caption = u"other";
  AppendInterface(file, user1);
  PacketToWrite p;
  p.timeUs = 5;
  p.bytes = kB;
  // kB goes to interface 0 (ours) and to interface 2 (the other link type); the two
  // Ethernet-wrapped Conversation frames go to interface 1.
  AppendPacket(file, 0, p);
  AppendPacket(file, 2, p);
  for (const ByteString& ip : Conversation()) {
    const ByteString frame = Ethernet(ip);
    PacketToWrite n;
    n.timeUs = 7;
    n.bytes = frame;
    AppendPacket(file, 1, n);
  }
  Loaded in;
  Load(file, in);
  EXPECT_EQ(in.status, CaptureLoader::Status::Done) << in.error;
  // Our interface and the other one in file order, then the network connection.
  ASSERT_EQ(in.log.count(), 3u);
  // The connection id comes from the interface description written by AppendInterface.
  EXPECT_EQ(in.log.connection(0).ConnId(), 42u);
  EXPECT_EQ(in.log.connection(0).store().size(), 1u);
  EXPECT_TRUE(in.log.connection(0).store().parsed(0));
  EXPECT_EQ(std::u16string(in.log.connection(1).caption()), u"other");
  ASSERT_EQ(in.log.connection(1).store().size(), 1u);
  EXPECT_FALSE(in.log.connection(1).store().parsed(0));  // kept as a row that does not parse
  // The network connection is captioned with its client's endpoint and holds both BEXes.
  EXPECT_EQ(std::u16string(in.log.connection(2).caption()), u"10.0.0.1:50000");
  EXPECT_EQ(in.log.connection(2).store().size(), 2u);
}

TEST(CaptureImport, FilesThatAreNotCaptures) {
  struct Bad {
    const char* name;
    ByteString file;
    const char* error;
  };
  // A pcap header is six 32-bit fields, 24 bytes; resizing to 20 cuts it inside the header.
  ByteString headerOnly = ClassicPcap(kLinkRaw, std::vector<ByteString>());
  headerOnly.resize(20);
  std::vector<Bad> cases;
  cases.push_back({"empty", ByteString(), "empty file"});
  cases.push_back({"text", Bytes("hello, world"), "not a capture file"});
  cases.push_back({"pcap header cut", headerOnly, "truncated"});
  cases.push_back({"link type not read", ClassicPcap(147, {}), "link type 147 not read"});
  // Each bad file must fail with its message and leave the log without connections.
  for (const Bad& c : cases) {
    Loaded in;
    Load(c.file, in);
    EXPECT_EQ(in.status, CaptureLoader::Status::Failed) << c.name;
    EXPECT_NE(in.error.find(c.error), std::string::npos) << c.name << ": " << in.error;
    EXPECT_EQ(in.log.count(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace qarnolog::net
