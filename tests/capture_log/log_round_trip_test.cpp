// A log saved with SaveLog and loaded with CaptureLoader into a new log: the connections, every
// packet and the extension type come back as they were; files of other tools, cut files and
// sinks that fail.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture/log_load.h"
#include "capture/log_save.h"
#include "capture/pcapng_builder.h"  // blocks of other tools, built by hand
#include "capture/pcapng_writer.h"
#include "capture/read_all.h"
#include "log/packet_log.h"
#include "support/bex_builder.h"
#include "vocabulary/bex_names.h"

namespace qarnolog {
namespace {

using test::Ascii;
using test::Be;
using test::BexPacket;
using test::Cat;
using test::ReadAll;
using test::WtldBytes;

// Keeps everything it is given.
class BufferSink final : public ByteSink {
 public:
  bool write(ByteView bytes) override {
    this->bytes.insert(this->bytes.end(), bytes.begin(), bytes.end());
    return true;
  }
  ByteString bytes;
};

// Takes the first `goodWrites` writes, then refuses every one; counts what it was offered.
class FailingSink final : public ByteSink {
 public:
  explicit FailingSink(int goodWrites) : m_goodWrites(goodWrites) {}
  bool write(ByteView) override {
    ++writes;
    return writes <= m_goodWrites;
  }
  int writes = 0;

 private:
  int m_goodWrites;
};

// 2016-12-24 09:05:07.042001 UTC.
constexpr std::int64_t kTime = 1482570307042001;
// 1969-07-20 20:17:40.5 UTC: before the epoch, with a fraction of a second.
constexpr std::int64_t kBefore1970 = -14182939500000;
// 2100-01-01 00:00:00 UTC.
constexpr std::int64_t kFarAhead = 4102444800000000;

// The registration that sets the extension type to kRegisteredType.
constexpr std::uint16_t kRegisteredType = 0x0102;
ByteString Registration(std::uint16_t extType = kRegisteredType) {
  return BexPacket(0x1000, 0x0001, WtldBytes(1, Be(extType, 2)));
}

// A BEX whose data length says one byte more than it holds: it does not parse.
ByteString LyingLength() {
  ByteString packet = BexPacket(0x0002, 0x0003, Ascii("abc"));
  packet.pop_back();
  return packet;
}

std::vector<SavePart> AllParts(const PacketLog& log) {
  std::vector<SavePart> parts;
  for (std::size_t i = 0; i < log.count(); ++i) parts.push_back({&log.connection(i), nullptr});
  return parts;
}

ByteString Save(std::span<const SavePart> parts) {
  BufferSink sink;
  EXPECT_TRUE(SaveLog(sink, "round trip", parts));
  return sink.bytes;
}

ByteString SaveAll(const PacketLog& log) {
  return Save(AllParts(log));
}

// What loading a file gave: the new log, how the loader ended, and what it said of each packet.
struct Loaded {
  std::unique_ptr<PacketLog> log = std::make_unique<PacketLog>();
  CaptureLoader::Status status = CaptureLoader::Status::More;
  CaptureError error;
  std::vector<std::uint64_t> frames;
  std::vector<bool> qarno;
  std::uint64_t frameCount = 0;
};

// Loads `file` in steps of `perStep` packets until the loader stops.
Loaded Load(ByteView file, std::size_t perStep = 2) {
  Loaded out;
  CaptureLoader loader(file, *out.log);
  const auto each = [&out](const CaptureLoader::Stored& stored) {
    out.frames.push_back(stored.frame);
    out.qarno.push_back(stored.qarno);
    // The record named is the one just stored in the connection named.
    EXPECT_EQ(stored.record + 1, stored.connection->store().size());
  };
  while ((out.status = loader.step(perStep, each)) == CaptureLoader::Status::More) {
  }
  // Once stopped, the loader stays stopped.
  EXPECT_EQ(loader.step(perStep, each), out.status);
  out.error = loader.error();
  out.frameCount = loader.frames();
  return out;
}

ByteString Bytes(ByteView view) {
  return {view.begin(), view.end()};
}

// Every connection, record, text and the extension type of two logs are equal.
void ExpectSameLog(const PacketLog& want, const PacketLog& got) {
  ASSERT_EQ(got.count(), want.count());
  EXPECT_EQ(got.ExtType(), want.ExtType());
  for (std::size_t i = 0; i < want.count(); ++i) {
    SCOPED_TRACE("connection " + std::to_string(i));
    const LogConnection& w = want.connection(i);
    const LogConnection& g = got.connection(i);
    EXPECT_EQ(g.ConnId(), w.ConnId());
    EXPECT_EQ(g.caption(), w.caption());
    EXPECT_EQ(g.titles(), w.titles());
    EXPECT_EQ(g.widths(), w.widths());
    EXPECT_EQ(g.Closed(), w.Closed());
    EXPECT_EQ(g.extType(), w.extType());
    EXPECT_EQ(got.extTypeFor(g), want.extTypeFor(w));
    ASSERT_EQ(g.store().size(), w.store().size());
    for (std::uint32_t r = 0; r < w.store().size(); ++r) {
      SCOPED_TRACE("record " + std::to_string(r));
      EXPECT_EQ(Bytes(g.store().bytes(r)), Bytes(w.store().bytes(r)));
      EXPECT_EQ(g.store().record(r).Direction(), w.store().record(r).Direction());
      EXPECT_EQ(g.store().record(r).TimeUs(), w.store().record(r).TimeUs());
      EXPECT_EQ(g.store().parsed(r), w.store().parsed(r));
      EXPECT_EQ(g.store().number(r), w.store().number(r));
      for (int k = 0; k < 4; ++k) EXPECT_EQ(g.store().colText(r, k), w.store().colText(r, k));
    }
  }
}

std::u16string U16(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// A packet as the test sends it, with texts that it owns.
struct Sent {
  std::uint32_t connId;
  std::uint8_t direction;
  ByteString bytes;
  std::int64_t timeUs;
  std::array<std::u16string, 4> texts;
};

ConnectionInfo Info(std::uint32_t connId, std::u16string_view caption,
                    const std::array<std::u16string_view, 4>& titles = {u"Peer", u"", u"Type",
                                                                        u"Note"},
                    const std::array<std::int32_t, 4>& widths = {120, 80, 200, 100}) {
  ConnectionInfo info;
  info.connId = connId;
  info.caption = caption;
  info.titles = titles;
  info.widths = widths;
  return info;
}

void Send(PacketLog& log, const ConnectionInfo& info, const Sent& sent) {
  LogPacket packet;
  packet.direction = sent.direction;
  packet.bytes = sent.bytes;
  packet.timeUs = sent.timeUs;
  for (std::size_t k = 0; k < 4; ++k) packet.texts[k] = sent.texts[k];
  ASSERT_NE(log.Packet(info, packet), nullptr);
}

// A caption that if_name cannot carry: a lone surrogate and a NUL.
const std::u16string kOddCaption(u"Peer \xD800 a\0b", 10);

// Host texts with every character the comment that carries them must escape.
const std::array<std::u16string, 4> kOddTexts = {std::u16string(u"nul\0x", 5), u"lone \xDC00",
                                                 u"\"q\" col2=\"\" dir=5", u"a\\b\nc\td"};
const std::array<std::u16string, 4> kNoTexts;

// Packets of the round trip.
const ByteString kHello = BexPacket(0x0001, 0x0002, Ascii("srv"));
const ByteString kShort(16, 0x2A);
const ByteString kUnknown = BexPacket(0x7777, 0x0001, ByteString());

// The round trip's packets on connection 17, in order; what each tests is beside it.
const Sent kPackets17[] = {
    {17, 0,   kHello,         kTime,       {u"alice", u"", u"", u"n"}  }, // BEX name as third text
    {17, 1,   Registration(), -1,          {u"", u"", u"register", u""}}, // a microsecond before 1970
    {17, 7,   kShort,         kBefore1970, {u"short", u"", u"", u""}   }, // under 17 bytes
    {17, 255, LyingLength(),  kTime,       {u"lies", u"", u"", u""}    }, // data length past the end
    {17, 1,   ByteString(),   kTime,       kNoTexts                    }, // no bytes at all
    {17, 255, kUnknown,       kFarAhead,   kOddTexts                   },
};
// Whether each packet of kPackets17 parses.
constexpr bool kParsed17[] = {true, true, false, false, false, true};

// A log with every kind of connection and packet:
// - connection 17 (odd caption) with kPackets17, then closed;
// - connection 17 again (a new tab, as after a reconnection) with one packet, left open;
// - connection 0xFFFFFFFF, open and empty: it stays;
// - connection 9, closed and empty: it is dropped on load.
std::unique_ptr<PacketLog> SampleLog() {
  auto log = std::make_unique<PacketLog>();
  const ConnectionInfo first =
      Info(17, kOddCaption, {u"Peer", u"", u"Typ\u00E9", u"\"Note\""}, {120, 0, 200, -1});
  log->Connected(first);
  for (const Sent& sent : kPackets17) Send(*log, first, sent);
  log->Disconnected(17);
  const ConnectionInfo again = Info(17, u"again \U0001F4AC");
  Send(*log, again,
       {
           17, 1, BexPacket(0x0003, 0x0004, {   }
               ), kTime + 1, { u"", u"", u"", u""}
  });
  log->Connected(Info(0xFFFFFFFF, u"open and empty", {u"", u"", u"", u""}, {0, 0, 0, 0}));
  log->close(log->create(Info(9, u"closed and empty")));
  return log;
}

TEST(LogRoundTrip, EveryConnectionPacketAndTextComesBack) {
  const std::unique_ptr<PacketLog> sent = SampleLog();
  ASSERT_EQ(sent->count(), 4u);
  ASSERT_EQ(sent->ExtType(), kRegisteredType);
  const ByteString file = SaveAll(*sent);
  // The closed connection without packets is left out on load; the open empty one stays.
  sent->remove(sent->connection(3));

  // Loading in steps of any size gives the same log.
  for (const std::size_t perStep : {std::size_t(1), std::size_t(3), std::size_t(1000)}) {
    SCOPED_TRACE("packets per step " + std::to_string(perStep));
    const Loaded loaded = Load(file, perStep);
    EXPECT_EQ(loaded.status, CaptureLoader::Status::Done);
    EXPECT_EQ(loaded.error.message, "");

    ExpectSameLog(*sent, *loaded.log);
    const PacketLog& log = *loaded.log;
    ASSERT_EQ(log.count(), 3u);
    EXPECT_EQ(log.connection(0).caption(), kOddCaption);
    EXPECT_TRUE(log.connection(0).Closed());
    EXPECT_FALSE(log.connection(1).Closed());
    EXPECT_EQ(log.connection(2).ConnId(), 0xFFFFFFFFu);
    EXPECT_TRUE(log.connection(2).store().empty());
    EXPECT_EQ(log.ExtType(), kRegisteredType);

    // Raw directions and times of every packet, parsed or not; numbers from the record index.
    const PacketStore& store = log.connection(0).store();
    ASSERT_EQ(store.size(), std::size(kPackets17));
    for (std::uint32_t r = 0; r < store.size(); ++r) {
      SCOPED_TRACE("record " + std::to_string(r));
      EXPECT_EQ(store.record(r).Direction(), kPackets17[r].direction);
      EXPECT_EQ(store.record(r).TimeUs(), kPackets17[r].timeUs);
      EXPECT_EQ(store.parsed(r), kParsed17[r]);
      EXPECT_EQ(store.number(r), kParsed17[r] ? r + 1 : 0u);
      // The host's texts, none for a packet that does not parse (the first shows a BEX name).
      for (int k = 0; k < 4; ++k) {
        if (!kParsed17[r]) {
          EXPECT_EQ(store.colText(r, k), u"");
        } else if (r != 0) {
          EXPECT_EQ(store.colText(r, k), kPackets17[r].texts[std::size_t(k)]);
        }
      }
    }
    const std::string_view name = BexName(0x0001, 0x0002);
    EXPECT_EQ(store.colText(0, 2), U16(name));
    EXPECT_EQ(U16(BexName(0x0003, 0x0004)), log.connection(1).store().colText(0, 2));

    // Frames count from 1 in file order; every packet sits on an interface of our link type.
    EXPECT_EQ(loaded.frames, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(loaded.qarno, std::vector<bool>(7, true));

    // Saving the loaded log gives the same file again (the connection dropped on load aside).
    std::unique_ptr<PacketLog> resent = SampleLog();
    resent->remove(resent->connection(3));
    EXPECT_EQ(SaveAll(log), SaveAll(*resent));
  }
}

TEST(LogRoundTrip, ExtTypeFollowsTheRegistrationThatArrivedLast) {
  // Connection 1 has the first tab, but connection 2 registers first: the window's extension
  // type is the later registration of connection 1, and a saved log must give it back.
  PacketLog log;
  const ConnectionInfo one = Info(1, u"one");
  const ConnectionInfo two = Info(2, u"two");
  log.Connected(one);
  log.Connected(two);
  Send(log, two, {2, 1, Registration(0x0006), kTime, {}});
  Send(log, one, {1, 1, Registration(0x0005), kTime + 1, {}});
  Send(log, two, {2, 0, BexPacket(0x0001, 0x0002, {}), kTime + 2, {}});
  // A third connection without a registration of its own decodes with the window's type.
  const ConnectionInfo three = Info(3, u"three");
  Send(log, three, {3, 0, BexPacket(0x0001, 0x0002, {}), kTime + 3, {}});
  ASSERT_EQ(log.ExtType(), 0x0005);
  ASSERT_EQ(log.extTypeFor(log.connection(2)), 0x0005);

  const Loaded loaded = Load(SaveAll(log));
  EXPECT_EQ(loaded.status, CaptureLoader::Status::Done);
  ExpectSameLog(log, *loaded.log);
}

TEST(LogRoundTrip, PartsWithChosenRecords) {
  const std::unique_ptr<PacketLog> sent = SampleLog();
  // Records 0, 2 and 5 of the first connection; a record past the store's end is skipped.
  const std::vector<RecordIndex> chosen{0, 2, 5, 99};
  const std::vector<RecordIndex> none;
  const SavePart parts[] = {
      {&sent->connection(0), &chosen},
      {&sent->connection(1), &none  }, // an empty choice keeps the connection without packets
  };
  const Loaded loaded = Load(Save(parts));
  EXPECT_EQ(loaded.status, CaptureLoader::Status::Done);
  ASSERT_EQ(loaded.log->count(), 2u);
  const PacketStore& want = sent->connection(0).store();
  const PacketStore& got = loaded.log->connection(0).store();
  ASSERT_EQ(got.size(), 3u);
  for (std::uint32_t r = 0; r < got.size(); ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    const std::uint32_t from = chosen[r];
    EXPECT_EQ(Bytes(got.bytes(r)), Bytes(want.bytes(from)));
    EXPECT_EQ(got.record(r).TimeUs(), want.record(from).TimeUs());
    EXPECT_EQ(got.record(r).Direction(), want.record(from).Direction());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got.colText(r, k), want.colText(from, k));
  }
  // Numbered again in the new log: record 0 parses (1), record 1 does not (0), record 2 does (3).
  EXPECT_EQ(got.number(0), 1u);
  EXPECT_EQ(got.number(1), 0u);
  EXPECT_EQ(got.number(2), 3u);
  EXPECT_EQ(loaded.log->connection(1).caption(), sent->connection(1).caption());
  EXPECT_TRUE(loaded.log->connection(1).store().empty());
}

TEST(LogLoad, PacketsOfAnotherLinkTypeAreRowsThatDoNotParse) {
  CaptureConnection qarno;
  qarno.hasMetadata = true;
  qarno.connId = 3;
  qarno.caption = u"ours";
  CaptureConnection ethernet;
  ethernet.linkType = 1;
  ethernet.caption = u"eth0";

  // A whole BEX on the Ethernet interface, then one on ours; both with host texts.
  const ByteString bex = BexPacket(0x0001, 0x0002, {});
  PacketToWrite packet;
  packet.direction = 1;
  packet.bytes = bex;
  packet.timeUs = kTime;
  packet.texts = {u"a", u"b", u"c", u"d"};
  ByteString file;
  AppendSectionHeader(file, "");
  AppendInterface(file, ethernet);
  AppendInterface(file, qarno);
  AppendPacket(file, 0, packet);
  AppendPacket(file, 1, packet);

  const Loaded loaded = Load(file);
  EXPECT_EQ(loaded.status, CaptureLoader::Status::Done);
  EXPECT_EQ(loaded.qarno, (std::vector<bool>{false, true}));
  ASSERT_EQ(loaded.log->count(), 2u);
  const PacketStore& other = loaded.log->connection(0).store();
  EXPECT_EQ(loaded.log->connection(0).caption(), u"eth0");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_FALSE(other.parsed(0));
  EXPECT_EQ(other.number(0), 0u);
  EXPECT_EQ(Bytes(other.bytes(0)), bex);
  EXPECT_EQ(other.colText(0, 0), u"");
  // Its direction and time are kept for saving it again.
  EXPECT_EQ(other.record(0).Direction(), 1);
  EXPECT_EQ(other.record(0).TimeUs(), kTime);
  const PacketStore& ours = loaded.log->connection(1).store();
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_TRUE(ours.parsed(0));
  EXPECT_EQ(ours.colText(0, 2), u"c");
}

TEST(LogLoad, AFileOfAnotherToolHasNoHostTexts) {
  // Big-endian, an interface of our link type without our description, an enhanced packet block
  // without options (a registration) and a simple packet block.
  const bool big = true;
  const ByteString registration = Registration(0x0042);
  const ByteString hello = BexPacket(0x0001, 0x0002, ByteString());
  const ByteString file =
      test::Cat({test::Shb(big), test::Idb(big, kLinkTypeQarno, 0),
                 test::Epb(big, 0, std::uint64_t(kTime), registration), test::Spb(big, 17, hello)});

  const Loaded loaded = Load(file);
  EXPECT_EQ(loaded.status, CaptureLoader::Status::Done) << loaded.error.message;
  ASSERT_EQ(loaded.log->count(), 1u);
  const PacketStore& store = loaded.log->connection(0).store();
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store.record(0).TimeUs(), kTime);
  // Every packet parses; the empty third text shows the BEX name, the others stay empty.
  const ByteString* const packets[] = {&registration, &hello};
  const std::u16string names[] = {U16(BexName(0x1000, 0x0001)), U16(BexName(0x0001, 0x0002))};
  for (std::uint32_t r = 0; r < store.size(); ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    EXPECT_TRUE(store.parsed(r));
    EXPECT_EQ(store.number(r), r + 1);
    EXPECT_EQ(Bytes(store.bytes(r)), *packets[r]);
    EXPECT_EQ(store.colText(r, 0), u"");
    EXPECT_EQ(store.colText(r, 1), u"");
    EXPECT_EQ(store.colText(r, 2), names[r]);
    EXPECT_EQ(store.colText(r, 3), u"");
  }
  EXPECT_EQ(loaded.log->ExtType(), 0x0042);
}

TEST(LogLoad, ACutFileLoadsEveryWholePacketBeforeTheCut) {
  // Three packets; the file is cut at every length inside each packet's block.
  PacketLog log;
  const ConnectionInfo info = Info(1, u"cut");
  log.Connected(info);
  const ByteString packets[] = {BexPacket(0x0001, 0x0002, {}), ByteString(5, 0xEE),
                                BexPacket(0x0003, 0x0004, Ascii("data"))};
  for (const ByteString& bytes : packets) Send(log, info, {1, 0, bytes, kTime, {u"t"}});
  const ByteString file = SaveAll(log);

  // Where each packet's block starts and ends, as the reader finds them.
  const test::ReadResult whole = ReadAll(file);
  ASSERT_EQ(whole.packets.size(), std::size(packets));
  std::vector<std::uint64_t> starts;
  for (const CapturePacket& p : whole.packets) starts.push_back(p.offset);
  starts.push_back(file.size());

  for (std::size_t k = 0; k < std::size(packets); ++k) {
    for (std::uint64_t cut = starts[k] + 1; cut < starts[k + 1]; ++cut) {
      SCOPED_TRACE("packet " + std::to_string(k) + " cut at " + std::to_string(cut));
      const ByteView part = ByteView(file).first(cut);
      const Loaded loaded = Load(part);
      EXPECT_EQ(loaded.status, CaptureLoader::Status::Failed);
      const test::ReadResult read = ReadAll(part);
      EXPECT_EQ(loaded.error.offset, starts[k]);
      EXPECT_EQ(loaded.error.offset, read.error.offset);
      EXPECT_EQ(loaded.error.message, read.error.message);
      EXPECT_NE(loaded.error.message, "");
      EXPECT_EQ(loaded.frameCount, k);
      ASSERT_EQ(loaded.log->count(), 1u);
      const PacketStore& store = loaded.log->connection(0).store();
      ASSERT_EQ(store.size(), k);
      for (std::uint32_t r = 0; r < k; ++r) EXPECT_EQ(Bytes(store.bytes(r)), packets[r]);
    }
  }
}

TEST(LogLoad, NotACaptureFile) {
  struct Case {
    const char* what;
    ByteString file;
  };
  // The first bytes of a file in the older capture format: its magic and a zeroed header.
  const ByteString pcap = Cat(Be(0xD4C3B2A1, 4), ByteString(20, 0));
  const Case cases[] = {
      {"empty", ByteString()                                    }, // no section header
      {"text",  Ascii("QarnoLog says hello, this is no capture")}, // no block type at all
      {"pcap",  pcap                                            }, // the older format's magic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded loaded = Load(c.file);
    EXPECT_EQ(loaded.status, CaptureLoader::Status::Failed);
    EXPECT_EQ(loaded.error.offset, 0u);
    EXPECT_NE(loaded.error.message, "");
    EXPECT_EQ(loaded.log->count(), 0u);
  }
}

TEST(LogSave, ASinkThatFailsFailsTheSave) {
  // Enough packets that the blocks reach the sink in several pieces.
  PacketLog log;
  const ConnectionInfo info = Info(1, u"big");
  log.Connected(info);
  constexpr std::size_t kPacketBytes = 64u << 10;
  constexpr int kPackets = 48;  // about three mebibytes
  const ByteString big = BexPacket(0x0001, 0x0002, ByteString(kPacketBytes, 0x55));
  for (int i = 0; i < kPackets; ++i) Send(log, info, {1, 0, big, kTime + i, {}});
  const std::vector<SavePart> parts = AllParts(log);

  BufferSink whole;
  ASSERT_TRUE(SaveLog(whole, "", parts));
  ASSERT_GT(whole.bytes.size(), 2u << 20);

  for (const int goodWrites : {0, 1, 2}) {
    SCOPED_TRACE("good writes " + std::to_string(goodWrites));
    FailingSink sink(goodWrites);
    EXPECT_FALSE(SaveLog(sink, "", parts));
    // Nothing more is offered after the write that failed.
    EXPECT_EQ(sink.writes, goodWrites + 1);
  }
}

TEST(LogStore, RowsThatDoNotParseKeepTextsOnlyFromAnImporter) {
  // A host's packet that does not parse shows only its length; an importer's row of skipped
  // bytes keeps the note that says what they are, also through a save and a load.
  PacketLog log;
  ConnectionInfo info;
  info.connId = 1;
  info.caption = u"c";
  const ByteString shortBytes = {0x01, 0x02};
  LogPacket packet;
  packet.bytes = shortBytes;
  packet.texts = {u"client", u"server", u"", u"skipped 2 bytes"};
  LogConnection* connection = log.Packet(info, packet);
  ASSERT_NE(connection, nullptr);
  packet.keepTextsUnparsed = true;
  ASSERT_TRUE(log.store(*connection, packet));
  const PacketStore& store = connection->store();
  ASSERT_EQ(store.size(), 2u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(store.colText(0, k), u"") << k;
  EXPECT_EQ(store.colText(1, 3), u"skipped 2 bytes");
  EXPECT_FALSE(store.parsed(1));

  const SavePart part{connection, nullptr};
  ByteString file;
  struct Sink : ByteSink {
    ByteString& out;
    explicit Sink(ByteString& o) : out(o) {}
    bool write(ByteView bytes) override {
      out.insert(out.end(), bytes.begin(), bytes.end());
      return true;
    }
  } sink(file);
  ASSERT_TRUE(SaveLog(sink, "", std::span<const SavePart>(&part, 1)));
  PacketLog again;
  CaptureLoader loader(file, again);
  ASSERT_EQ(loader.step(10), CaptureLoader::Status::Done);
  const PacketStore& reloaded = again.connection(0).store();
  ASSERT_EQ(reloaded.size(), 2u);
  EXPECT_EQ(reloaded.colText(0, 3), u"");
  EXPECT_EQ(reloaded.colText(1, 3), u"skipped 2 bytes");
}

}  // namespace
}  // namespace qarnolog
