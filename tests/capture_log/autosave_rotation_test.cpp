// Autosave's series of files: past the rotation size a file ends between two blocks and the
// next one begins with the section header and every interface so far, so that each file reads
// alone and all of them together hold every packet once, in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autosave_fixture.h"
#include "capture/autosave.h"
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

constexpr std::uint64_t kRotation = 4096;
constexpr std::size_t kPackets = 300;
constexpr std::size_t kThirdJoinsAt = 100;  // the third connection is added before this packet
constexpr std::size_t kBigPacket = 150;     // this packet alone is larger than a whole file
constexpr std::size_t kFlushEvery = 7;      // packets per event-loop turn

// Packet `i`: its number in its first four bytes, then filler of a length that varies.
ByteString PacketBytes(std::size_t i) {
  const std::size_t size = i == kBigPacket ? 2 * kRotation : 4 + (i * 37) % 90;
  ByteString bytes(size, std::uint8_t(i));
  for (std::size_t k = 0; k < 4; ++k) bytes[k] = std::uint8_t(i >> (8 * k));
  return bytes;
}

TEST(AutosaveRotation, EachFileReadsAloneAndTogetherTheyHoldEveryPacketOnce) {
  const fs::path dir = TestDirectory();
  const fs::path first = dir / "log.pcapng";
  Budget budget;
  CaptureAutosave autosave;
  autosave.setRotationBytes(kRotation);
  autosave.setMemoryHook(budget.hook());
  std::string error;
  ASSERT_TRUE(autosave.start(first.string(), "rotated", error)) << error;

  const std::u16string captions[] = {u"one", u"two", u"three"};
  std::vector<std::unique_ptr<LogConnection>> connections;
  const auto connect = [&] {
    const std::size_t n = connections.size();
    connections.push_back(std::make_unique<LogConnection>(Info(std::uint32_t(n + 1), captions[n])));
    autosave.addConnection(*connections.back());
  };
  connect();
  connect();
  // For each packet: its connection, and how many connections had been added before it.
  std::vector<std::size_t> connectionOf(kPackets);
  std::vector<std::size_t> addedBefore(kPackets);
  for (std::size_t i = 0; i < kPackets; ++i) {
    if (i == kThirdJoinsAt) connect();
    connectionOf[i] = i % connections.size();
    addedBefore[i] = connections.size();
    const ByteString bytes = PacketBytes(i);
    autosave.addPacket(*connections[connectionOf[i]],
                       Packet(kTime + std::int64_t(i), bytes, captions[connectionOf[i]]));
    if (i % kFlushEvery == 0) autosave.flush();
  }
  autosave.flush();
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  ASSERT_TRUE(autosave.poll(error)) << error;
  EXPECT_EQ(autosave.unwrittenPackets(), 0u);
  EXPECT_EQ(autosave.queuedBytes(), 0u);
  EXPECT_EQ(budget.bytes.load(), 0);

  // The files of the series, named in turn, and nothing else in the directory.
  const std::vector<std::string> paths = autosave.paths();
  ASSERT_GT(paths.size(), 3u);
  EXPECT_EQ(autosave.path(), paths.back());
  for (std::size_t f = 0; f < paths.size(); ++f)
    EXPECT_EQ(paths[f], AutosaveContinuationName(first.string(), std::uint32_t(f)));
  EXPECT_EQ(std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())),
            paths.size());

  std::size_t next = 0;  // the packet the next file should begin with
  for (std::size_t f = 0; f < paths.size(); ++f) {
    SCOPED_TRACE(paths[f]);
    const ByteString file = ReadFile(paths[f]);
    const ReadResult read = ReadAll(file);
    EXPECT_EQ(read.last, PcapngReader::Result::End) << read.error.message;
    EXPECT_EQ(read.sections, 1u);
    ASSERT_FALSE(read.packets.empty());
    const bool last = f + 1 == paths.size();
    if (!last) {
      // It ended at the first block boundary past the rotation size.
      EXPECT_GE(file.size(), kRotation);
      EXPECT_LT(read.packets.back().offset, kRotation);
    }
    // Every interface added before the next file began, in the order they were added.
    const std::size_t end = next + read.packets.size();
    const std::size_t interfaces = end < kPackets ? addedBefore[end] : connections.size();
    ASSERT_EQ(read.connections.size(), interfaces);
    for (std::size_t c = 0; c < interfaces; ++c) {
      EXPECT_EQ(read.connections[c].caption, captions[c]);
      EXPECT_EQ(read.connections[c].connId, c + 1);
    }
    // The packets that follow the previous file's, each on its own connection's interface.
    for (const CapturePacket& p : read.packets) {
      ASSERT_LT(next, kPackets);
      SCOPED_TRACE("packet " + std::to_string(next));
      const ByteString expected = PacketBytes(next);
      EXPECT_EQ(ByteString(p.bytes.begin(), p.bytes.end()), expected);
      EXPECT_EQ(p.timeUs, kTime + std::int64_t(next));
      EXPECT_EQ(read.connections[p.connection].caption, captions[connectionOf[next]]);
      EXPECT_EQ(p.texts[0], captions[connectionOf[next]]);
      ++next;
    }
  }
  EXPECT_EQ(next, kPackets);
}

#ifdef __linux__
TEST(AutosaveRotation, ANextFileThatCannotBeMadeStopsAutosave) {
  // The directory goes away while the first file is open: the first file takes its bytes, the
  // second cannot be created.
  const fs::path dir = TestDirectory() / "gone";
  fs::create_directories(dir);
  const fs::path first = dir / "log.pcapng";
  CaptureAutosave autosave;
  autosave.setRotationBytes(kRotation);
  std::string error;
  ASSERT_TRUE(autosave.start(first.string(), "", error)) << error;
  fs::remove_all(dir);
  LogConnection connection(Info(1, u"c"));
  autosave.addConnection(connection);
  const ByteString bytes(kRotation, 0x55);
  autosave.addPacket(connection, Packet(kTime, bytes));
  autosave.addPacket(connection, Packet(kTime, bytes));
  autosave.flush();
  ASSERT_TRUE(autosave.waitWritten(kWriteWait));
  EXPECT_FALSE(autosave.poll(error));
  EXPECT_NE(error.find(AutosaveContinuationName(first.string(), 1)), std::string::npos) << error;
  EXPECT_EQ(autosave.unwrittenPackets(), 1u);
  EXPECT_EQ(autosave.paths(), std::vector<std::string>{first.string()});
  EXPECT_FALSE(autosave.active());
}
#endif

}  // namespace
}  // namespace qarnolog
