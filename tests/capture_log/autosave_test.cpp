// Autosave: the files' names, and a file that holds every connection and packet in whole blocks
// once the writer has written what each flush handed it.
#include <gtest/gtest.h>

#include <cstdlib>  // setenv
#include <ctime>    // tzset
#include <optional>
#include <string>
#include <vector>

#include "autosave_fixture.h"
#include "capture/autosave.h"
#include "capture/log_save.h"
#include "capture/read_all.h"
#include "log/packet_log.h"
#include "support/bex_builder.h"

namespace qarnolog {
namespace {

using test::Ascii;
using test::BexPacket;
using test::Budget;
using test::Info;
using test::kTime;
using test::kWriteWait;
using test::ReadAll;
using test::ReadFile;
using test::ReadResult;
using test::TestDirectory;

namespace fs = std::filesystem;

constexpr std::int64_t kSecond = 1'000'000;

void UseUtc() {
#ifdef _WIN32
  _putenv_s("TZ", "UTC0");
  _tzset();
#else
  setenv("TZ", "UTC0", 1);
  tzset();
#endif
}

TEST(AutosaveFileName, NameTimeAndProcess) {
  UseUtc();
  struct Case {
    std::string directory;
    std::u16string_view window;
    std::int64_t timeUs;
    std::int64_t pid;
    const char* expected;
  };
  const Case cases[] = {
      {"dir",        u"Test",                        kTime,        4242,       "dir/Test-20161224-090507-4242.pcapng"          },
      {"dir/",       u"Test",                        kTime,        4242,       "dir/Test-20161224-090507-4242.pcapng"          },
      {"C:\\logs\\", u"Test",                        kTime,        1,          "C:\\logs\\Test-20161224-090507-1.pcapng"       },
      {"",           u"Test",                        kTime,        1,          "Test-20161224-090507-1.pcapng"                 },
 // Separators and the characters Windows refuses in names.
      {"d",          u"a/b\\c:d*e?f\"g<h>i|j",       kTime,        1,          "d/a_b_c_d_e_f_g_h_i_j-20161224-090507-1.pcapng"},
 // Control characters.
      {"d",          u"tab\there\x01\x7F.",          kTime,        1,          "d/tab_here__.-20161224-090507-1.pcapng"        },
 // Lone surrogates, high and low, in the middle and at the end.
      {"d",          u"a\xD800z\xDC00",              kTime,        1,          "d/a_z_-20161224-090507-1.pcapng"               },
      {"d",          u"\xD800",                      kTime,        1,          "d/_-20161224-090507-1.pcapng"                  },
 // Other characters stay, in UTF-8; a pair of surrogates is one character.
      {"d",          u"caf\u00E9 \u041A \U0001F4AC", kTime,        1,
       "d/caf\xC3\xA9 \xD0\x9A \xF0\x9F\x92\xAC-20161224-090507-1.pcapng"                                                      },
 // Names that name no file of their own.
      {"d",          u"",                            kTime,        1,          "d/QarnoLog-20161224-090507-1.pcapng"           },
      {"d",          u".",                           kTime,        1,          "d/QarnoLog-20161224-090507-1.pcapng"           },
      {"d",          u"..",                          kTime,        1,          "d/QarnoLog-20161224-090507-1.pcapng"           },
 // The second the time falls in, also before 1970.
      {"d",          u"T",                           0,            1,          "d/T-19700101-000000-1.pcapng"                  },
      {"d",          u"T",                           kSecond - 1,  1,          "d/T-19700101-000000-1.pcapng"                  },
      {"d",          u"T",                           -1,           1,          "d/T-19691231-235959-1.pcapng"                  },
      {"d",          u"T",                           -kSecond,     1,          "d/T-19691231-235959-1.pcapng"                  },
      {"d",          u"T",                           -kSecond - 1, 1,          "d/T-19691231-235958-1.pcapng"                  },
 // Process ids of any size.
      {"d",          u"T",                           kTime,        0,          "d/T-20161224-090507-0.pcapng"                  },
      {"d",          u"T",                           kTime,        4294967296, "d/T-20161224-090507-4294967296.pcapng"         },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(AutosaveFileName(c.directory, c.window, c.timeUs, c.pid), c.expected);
  }
}

TEST(AutosaveContinuationName, NumberBeforeTheExtension) {
  struct Case {
    const char* first;
    std::uint32_t index;
    const char* expected;
  };
  const Case cases[] = {
      {"d/T-20161224-090507-42.pcapng",   0,          "d/T-20161224-090507-42.pcapng"           },
      {"d/T-20161224-090507-42.pcapng",   1,          "d/T-20161224-090507-42-0001.pcapng"      },
      {"d/T-20161224-090507-42.pcapng",   9999,       "d/T-20161224-090507-42-9999.pcapng"      },
      {"d/T-20161224-090507-42.pcapng",   10000,      "d/T-20161224-090507-42-10000.pcapng"     },
      {"d/T-20161224-090507-42.pcapng",   4294967295, "d/T-20161224-090507-42-4294967295.pcapng"},
 // A name the window made unique keeps its own number.
      {"d/T-20161224-090507-42-2.pcapng", 3,          "d/T-20161224-090507-42-2-0003.pcapng"    },
 // Names without the extension get the number at their end.
      {"d/log",                           2,          "d/log-0002"                              },
      {"",                                1,          "-0001"                                   },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(AutosaveContinuationName(c.first, c.index), c.expected);
  }
}

// A stored packet as the window hands it to autosave; its texts may be widened into `texts`.
PacketToWrite StoredPacket(const LogConnection& connection, RecordIndex record,
                           std::array<std::u16string, 4>& texts) {
  return PacketToWriteOf(connection.store(), record, texts);
}

// Hands a log's connections and packets to autosave as they arrive, as the window does.
class AutosaveFeed final : public PacketLogObserver {
 public:
  explicit AutosaveFeed(CaptureAutosave& autosave) : m_autosave(autosave) {}
  void connectionAdded(LogConnection& connection) override { m_autosave.addConnection(connection); }
  void connectionChanged(LogConnection&) override {}
  void connectionRemoving(LogConnection&) override {}
  void packetStored(LogConnection& connection, RecordIndex record) override {
    m_autosave.addPacket(connection, StoredPacket(connection, record, m_texts));
  }
  void packetsEvicted(LogConnection&) override {}

 private:
  CaptureAutosave& m_autosave;
  std::array<std::u16string, 4> m_texts;
};

struct Sent {
  std::uint32_t connId;
  std::uint8_t direction;
  ByteString bytes;
  std::array<std::u16string_view, 4> texts;
  bool parses;
};

TEST(CaptureAutosave, EveryPacketIsInTheFileAfterEachFlush) {
  const fs::path path = TestDirectory() / "log.pcapng";
  CaptureAutosave autosave;
  std::string error;
  ASSERT_TRUE(autosave.start(path.string(), "autosave", error)) << error;
  EXPECT_TRUE(autosave.active());
  EXPECT_EQ(autosave.path(), path.string());
  PacketLog log;
  AutosaveFeed feed(autosave);
  log.setObserver(&feed);

  // Packets of two connections, interleaved, those that do not parse included.
  const ConnectionInfo infos[] = {Info(1, u"one"), Info(2, u"two")};
  const Sent sent[] = {
      {1,       0,                BexPacket(0x0001, 0x0002, Ascii("hi")),                {u"a", u"b", u"c", u"d"}, true},
      {2,       7,                ByteString(3,     0x01),  {u"ignored", u"", u"", u""}, false                   }, // under 17 bytes
      {1,    255, BexPacket(0x0003,           0x0004,    {}),        {u"", u"", u"", u""},                     true    },
      {2,      1,               {},               {},  false                           }, // no bytes at all
      {2, 1,              BexPacket(0x0005,  0x0006,   {}),                            {u"x\xD800", u"", u"t", u""},                         true},
  };
  std::vector<const Sent*> written;
  for (std::size_t i = 0; i < std::size(sent); ++i) {
    const Sent& s = sent[i];
    LogPacket packet;
    packet.direction = s.direction;
    packet.bytes = s.bytes;
    packet.timeUs = kTime + std::int64_t(i);
    packet.texts = s.texts;
    ASSERT_NE(log.Packet(infos[s.connId - 1], packet), nullptr);
    written.push_back(&s);
    EXPECT_TRUE(autosave.pending());
    autosave.flush();
    EXPECT_FALSE(autosave.pending());
    ASSERT_TRUE(autosave.waitWritten(kWriteWait));
    ASSERT_TRUE(autosave.poll(error)) << error;

    // After each flush the file ends with a whole block and holds every packet so far.
    const ByteString file = ReadFile(path);
    const ReadResult read = ReadAll(file);
    SCOPED_TRACE("after packet " + std::to_string(i));
    EXPECT_EQ(read.last, PcapngReader::Result::End) << read.error.message;
    ASSERT_EQ(read.packets.size(), written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
      const CapturePacket& p = read.packets[k];
      EXPECT_EQ(read.connections[p.connection].connId, written[k]->connId);
      EXPECT_EQ(ByteString(p.bytes.begin(), p.bytes.end()), written[k]->bytes);
      EXPECT_EQ(p.direction, written[k]->direction);
      EXPECT_EQ(p.timeUs, kTime + std::int64_t(k));
      // Packets that do not parse keep no host texts.
      if (!written[k]->parses) {
        EXPECT_EQ(p.texts[0], u"");
      }
    }
  }
  const ReadResult read = ReadAll(ReadFile(path));
  ASSERT_EQ(read.connections.size(), 2u);
  EXPECT_EQ(read.connections[0].caption, u"one");
  EXPECT_EQ(read.connections[1].caption, u"two");
  EXPECT_EQ(read.connections[1].titles[0], u"Peer");
  EXPECT_EQ(read.packets[0].texts[0], u"a");
  EXPECT_EQ(read.packets[4].texts[0], u"x\xD800");

  // Until the next flush, nothing more reaches the file.
  const std::uintmax_t size = fs::file_size(path);
  log.Packet(infos[0], LogPacket{});
  EXPECT_TRUE(autosave.pending());
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  EXPECT_EQ(fs::file_size(path), size);
  autosave.flush();
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  EXPECT_GT(fs::file_size(path), size);
  EXPECT_EQ(autosave.unwrittenPackets(), 0u);
  EXPECT_EQ(autosave.paths(), std::vector<std::string>{path.string()});
}

TEST(CaptureAutosave, StoppingWritesWhatWasNotFlushed) {
  // A window that closes stops autosave: the packets of its last turn reach the file, and the
  // memory they held is given back.
  const fs::path path = TestDirectory() / "log.pcapng";
  Budget budget;
  const ByteString bytes = BexPacket(0x0001, 0x0002, {});
  constexpr int kPackets = 3;
  {
    CaptureAutosave autosave;
    autosave.setMemoryHook(budget.hook());
    std::string error;
    ASSERT_TRUE(autosave.start(path.string(), "", error)) << error;
    LogConnection connection(Info(1, u"c"));
    autosave.addConnection(connection);
    for (int i = 0; i < kPackets; ++i)
      autosave.addPacket(connection, test::Packet(kTime + i, bytes));
    EXPECT_EQ(std::uint64_t(budget.bytes.load()), autosave.queuedBytes());
  }
  EXPECT_EQ(budget.bytes.load(), 0);
  const ReadResult read = ReadAll(ReadFile(path));
  EXPECT_EQ(read.last, PcapngReader::Result::End) << read.error.message;
  EXPECT_EQ(read.packets.size(), std::size_t(kPackets));
}

TEST(CaptureAutosave, AConnectionInThePlaceOfARemovedOneGetsItsOwnInterface) {
  // A closed connection without packets is destroyed; the next one may well be made at the
  // same address. Its packets belong to its own interface, and so do those of the ones after.
  const fs::path path = TestDirectory() / "log.pcapng";
  CaptureAutosave autosave;
  std::string error;
  ASSERT_TRUE(autosave.start(path.string(), "", error)) << error;
  const ByteString bex = BexPacket(0x0001, 0x0002, {});

  std::array<std::u16string, 4> texts;
  std::optional<LogConnection> slot;
  slot.emplace(Info(1, u"gone"));
  autosave.addConnection(*slot);
  slot.reset();
  slot.emplace(Info(2, u"second"));
  autosave.addConnection(*slot);
  slot->store().appendParsed(0, bex, kTime, {});
  autosave.addPacket(*slot, StoredPacket(*slot, 0, texts));
  LogConnection third(Info(3, u"third"));
  autosave.addConnection(third);
  third.store().appendParsed(0, bex, kTime, {});
  autosave.addPacket(third, StoredPacket(third, 0, texts));
  autosave.flush();
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));

  const ReadResult read = ReadAll(ReadFile(path));
  EXPECT_EQ(read.last, PcapngReader::Result::End) << read.error.message;
  ASSERT_EQ(read.connections.size(), 3u);
  ASSERT_EQ(read.packets.size(), 2u);
  EXPECT_EQ(read.connections[read.packets[0].connection].caption, u"second");
  EXPECT_EQ(read.connections[read.packets[1].connection].caption, u"third");
}

TEST(CaptureAutosave, ConnectionsAndPacketsFromBeforeTheStart) {
  // The window hands autosave what its log already holds when autosave starts.
  PacketLog log;
  const ConnectionInfo info = Info(5, u"early");
  log.Connected(info);
  LogPacket packet;
  const ByteString bex = BexPacket(0x0001, 0x0002, {});
  packet.bytes = bex;
  packet.timeUs = kTime;
  log.Packet(info, packet);
  log.Disconnected(5);

  const fs::path path = TestDirectory() / "log.pcapng";
  CaptureAutosave autosave;
  std::string error;
  ASSERT_TRUE(autosave.start(path.string(), "", error)) << error;
  autosave.addConnection(log.connection(0));
  std::array<std::u16string, 4> texts;
  autosave.addPacket(log.connection(0), StoredPacket(log.connection(0), 0, texts));
  autosave.flush();
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  const ReadResult read = ReadAll(ReadFile(path));
  ASSERT_EQ(read.connections.size(), 1u);
  EXPECT_TRUE(read.connections[0].closed);
  ASSERT_EQ(read.packets.size(), 1u);
  EXPECT_EQ(read.packets[0].timeUs, kTime);
}

TEST(CaptureAutosave, AFileThatCannotBeCreated) {
  const fs::path path = TestDirectory() / "missing" / "log.pcapng";
  CaptureAutosave autosave;
  std::string error;
  EXPECT_FALSE(autosave.start(path.string(), "", error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(autosave.active());
  EXPECT_FALSE(fs::exists(path));
  // Everything else does nothing.
  LogConnection connection(Info(1, u"c"));
  autosave.addConnection(connection);
  autosave.addPacket(connection, test::Packet(kTime, ByteString(3, 1)));
  EXPECT_FALSE(autosave.pending());
  autosave.flush();
  error.clear();
  EXPECT_TRUE(autosave.poll(error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(autosave.unwrittenPackets(), 0u);
  EXPECT_EQ(autosave.queuedBytes(), 0u);
  EXPECT_TRUE(autosave.paths().empty());
}

}  // namespace
}  // namespace qarnolog
