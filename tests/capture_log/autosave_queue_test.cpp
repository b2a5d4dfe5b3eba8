// Autosave when the disk is slow or full: the host never waits, the bytes waiting to be written
// stay within the queue limit, the packets left out are counted, a failure is told once and
// stopping gives up on a writer that does not come back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "autosave_fixture.h"
#include "capture/autosave.h"
#include "capture/pcapng_writer.h"
#include "capture/read_all.h"

namespace qarnolog {
namespace {

using test::Budget;
using test::Info;
using test::kTime;
using test::kWriteWait;
using test::Packet;
using test::ReadAll;
using test::ReadFile;
using test::ReadResult;
using test::TestDirectory;

namespace fs = std::filesystem;

const ByteString kBytes(100, 0xAB);

// The size of the block of one of the packets below.
std::uint64_t BlockSize() {
  ByteString block;
  AppendPacket(block, 0, Packet(kTime, kBytes));
  return block.size();
}

TEST(AutosaveQueue, AWriterThatCannotKeepUpLeavesOutWhatPassesTheLimit) {
  const fs::path path = TestDirectory() / "log.pcapng";
  Budget budget;
  CaptureAutosave autosave;
  autosave.setMemoryHook(budget.hook());
  std::string error;
  ASSERT_TRUE(autosave.start(path.string(), "", error)) << error;
  autosave.pauseWriter(true);
  LogConnection connection(Info(1, u"c"));
  autosave.addConnection(connection);

  // Room for the header and `fit` packets, and half a packet more.
  constexpr std::uint64_t fit = 10;
  const std::uint64_t block = BlockSize();
  const std::uint64_t header = autosave.queuedBytes();
  const std::uint64_t limit = header + fit * block + block / 2;
  autosave.setQueueLimit(limit);
  constexpr std::uint64_t sent = 3 * fit;
  for (std::uint64_t i = 0; i < sent; ++i) {
    autosave.addPacket(connection, Packet(kTime + std::int64_t(i), kBytes));
    if (i % 2 == 0) autosave.flush();
    EXPECT_LE(autosave.queuedBytes(), limit);
    EXPECT_EQ(std::uint64_t(budget.bytes.load()), autosave.queuedBytes());
    EXPECT_EQ(autosave.unwrittenPackets(), i < fit ? 0 : i + 1 - fit);
  }
  EXPECT_EQ(autosave.queuedBytes(), header + fit * block);
  autosave.flush();
  // Nothing was written while the writer was held.
  EXPECT_EQ(fs::file_size(path), 0u);

  // Once it writes again, the queue empties and there is room for packets again.
  autosave.pauseWriter(false);
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  EXPECT_EQ(autosave.queuedBytes(), 0u);
  EXPECT_EQ(budget.bytes.load(), 0);
  autosave.addPacket(connection, Packet(kTime + std::int64_t(sent), kBytes));
  autosave.flush();
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  ASSERT_TRUE(autosave.poll(error)) << error;
  EXPECT_EQ(autosave.unwrittenPackets(), sent - fit);

  // The first packets that fitted, then the one after the queue emptied.
  const ReadResult read = ReadAll(ReadFile(path));
  EXPECT_EQ(read.last, PcapngReader::Result::End) << read.error.message;
  ASSERT_EQ(read.packets.size(), fit + 1);
  for (std::uint64_t i = 0; i < fit; ++i)
    EXPECT_EQ(read.packets[i].timeUs, kTime + std::int64_t(i));
  EXPECT_EQ(read.packets[fit].timeUs, kTime + std::int64_t(sent));
}

TEST(AutosaveQueue, InterfacesAreNeverLeftOut) {
  // A packet names its interface by number: an interface left out would move every later
  // packet to the wrong connection.
  const fs::path path = TestDirectory() / "log.pcapng";
  CaptureAutosave autosave;
  autosave.setQueueLimit(0);
  std::string error;
  ASSERT_TRUE(autosave.start(path.string(), "", error)) << error;
  LogConnection a(Info(1, u"a"));
  LogConnection b(Info(2, u"b"));
  autosave.addConnection(a);
  autosave.addPacket(a, Packet(kTime, kBytes));
  autosave.addConnection(b);
  autosave.flush();
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  autosave.setQueueLimit(kAutosaveQueueLimit);
  autosave.addPacket(b, Packet(kTime + 1, kBytes));
  autosave.stop();
  EXPECT_EQ(autosave.unwrittenPackets(), 1u);
  const ReadResult read = ReadAll(ReadFile(path));
  ASSERT_EQ(read.connections.size(), 2u);
  ASSERT_EQ(read.packets.size(), 1u);
  EXPECT_EQ(read.connections[read.packets[0].connection].caption, u"b");
}

TEST(AutosaveQueue, StoppingGivesUpOnAWriterThatDoesNotComeBack) {
  // The writer is held as if a disk hung: stopping waits its time, then drops the queue.
  const fs::path path = TestDirectory() / "log.pcapng";
  Budget budget;
  CaptureAutosave autosave;
  autosave.setMemoryHook(budget.hook());
  autosave.setStopWait(std::chrono::milliseconds(20));
  std::string error;
  ASSERT_TRUE(autosave.start(path.string(), "", error)) << error;
  autosave.pauseWriter(true);
  LogConnection connection(Info(1, u"c"));
  autosave.addConnection(connection);
  constexpr std::uint64_t queued = 5;
  for (std::uint64_t i = 0; i < queued; ++i) {
    autosave.addPacket(connection, Packet(kTime, kBytes));
    autosave.flush();
  }
  autosave.stop();
  EXPECT_FALSE(autosave.active());
  EXPECT_EQ(autosave.unwrittenPackets(), queued);
  EXPECT_EQ(autosave.queuedBytes(), 0u);
  EXPECT_EQ(budget.bytes.load(), 0);
  // Later packets are counted too; nothing waits.
  autosave.addPacket(connection, Packet(kTime, kBytes));
  EXPECT_EQ(autosave.unwrittenPackets(), queued + 1);
  EXPECT_FALSE(autosave.pending());
  EXPECT_TRUE(autosave.poll(error));
}

#ifdef __linux__
TEST(AutosaveQueue, AFullDiskStopsAutosaveAndIsToldOnce) {
  // Every write to /dev/full fails with "no space left".
  Budget budget;
  CaptureAutosave autosave;
  autosave.setMemoryHook(budget.hook());
  std::string error;
  ASSERT_TRUE(autosave.start("/dev/full", "", error)) << error;
  LogConnection connection(Info(1, u"c"));
  autosave.addConnection(connection);
  constexpr std::uint64_t lost = 3;
  for (std::uint64_t i = 0; i < lost; ++i) autosave.addPacket(connection, Packet(kTime, kBytes));
  autosave.flush();
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  EXPECT_TRUE(autosave.active());  // until the host has been told

  // Packets after the failure wait for nothing: they are counted at once.
  autosave.addPacket(connection, Packet(kTime, kBytes));
  EXPECT_FALSE(autosave.pending());
  EXPECT_EQ(autosave.unwrittenPackets(), lost + 1);

  EXPECT_FALSE(autosave.poll(error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(autosave.active());
  EXPECT_EQ(autosave.path(), "/dev/full");
  error.clear();
  EXPECT_TRUE(autosave.poll(error));
  EXPECT_EQ(error, "");

  autosave.addPacket(connection, Packet(kTime, kBytes));
  autosave.flush();
  EXPECT_EQ(autosave.unwrittenPackets(), lost + 2);
  EXPECT_EQ(autosave.queuedBytes(), 0u);
  EXPECT_EQ(budget.bytes.load(), 0);
}
#endif

}  // namespace
}  // namespace qarnolog
