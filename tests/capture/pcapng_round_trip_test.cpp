// Writer to reader: every packet, text, direction, time and connection comes back as written.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "capture/pcapng_layout.h"
#include "capture/pcapng_writer.h"
#include "read_all.h"

namespace qarnolog {
namespace {

using test::ReadAll;

// The two ends of the int32 range, used as column widths so the writer must keep the sign and
// every bit.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

CaptureConnection Connection(std::u16string caption, std::uint32_t id,
                             std::array<std::u16string, 4> titles,
                             std::array<std::int32_t, 4> widths, bool closed,
                             std::uint16_t linkType = kLinkTypeQarno) {
  CaptureConnection c;
  c.linkType = linkType;
  c.hasMetadata = true;
  c.connId = id;
  c.caption = std::move(caption);
  c.titles = std::move(titles);
  c.widths = widths;
  c.closed = closed;
  return c;
}

// The connections of the round trip, one per interface.
std::vector<CaptureConnection> Connections() {
  return {
      Connection(u"Server", 0, {u"Peer", u"", u"Type", u"Note"}, {120, 80, 200, 100}, false),
      Connection(u"\u041A\u043B\u0438\u0435\u043D\u0442 \U0001F4AC", UINT32_MAX,
                 {u"\"q\"", u"a\\b", u"line\nbreak", u"\t"}, {kIntMin, -1, 0, kIntMax}, true),
      Connection(u"tab\xD800", 7, {u"", u"", u"", u""}, {}, false),  // if_name cannot hold it
      Connection(std::u16string(u"nul\0tab", 7), 8, {u"x", u"", u"", u""}, {1, 2, 3, 4}, true),
      Connection(u"", 9, {u"", u"", u"", u""}, {}, false),              // no if_name at all
      Connection(u"Ethernet", 10, {u"", u"", u"", u""}, {}, false, 1),  // another link type
  };
}

// Texts of the round trip; each goes into one column of a packet, the others hold markers.
const std::u16string kTexts[] = {
    u"",
    u"alice",
    u"QARNO_BEX_IM_CLI_MESSAGE",
    u"\u041F\u0440\u0438\u0432\u0435\u0442",  // Cyrillic
    u"\U0001F600\U0001F4AC",                  // surrogate pairs
    u"\xD800",                                // lone high surrogate
    u"x\xDFFFy",                              // lone low surrogate
    std::u16string(u"\0a\0", 3),              // NULs
    u"\"quoted\" col2=\"\" dir=5",            // the comment's own syntax
    u"C:\\path\\ \\n \\u0041",                // backslashes and escape look-alikes
    u"line\nfeed\r\ttab\x01\x7F\x9F",         // control characters
};

// What one packet was written with, plus where its block ended, so the reader's offsets can be
// checked.
struct Written {
  std::uint32_t interfaceId;
  std::int64_t timeUs;
  std::uint8_t direction;
  ByteString bytes;
  std::array<std::u16string, 4> texts;
  std::size_t end;  // file size after the packet's block
};

// `end` is taken right after AppendPacket, so it marks the end of this packet's block and the
// start of the next.
void Append(ByteString& file, Written& w) {
  PacketToWrite p;
  p.timeUs = w.timeUs;
  p.direction = w.direction;
  p.bytes = w.bytes;
  for (std::size_t i = 0; i < 4; ++i) p.texts[i] = w.texts[i];
  AppendPacket(file, w.interfaceId, p);
  w.end = file.size();
}

// Writes 4 directions by 6 times by 11 sizes, so 264 packets, all after one header, then reads the
// file once and checks every field and offset against what was handed to the writer.
TEST(PcapngRoundTrip, EveryPacketComesBackAsWritten) {
  const std::vector<CaptureConnection> connections = Connections();
  ByteString file;
  AppendCaptureHeader(file, "saved by a test", connections);
  EXPECT_TRUE(IsPcapng(file));
  // The first packet block begins here, right after the section header and the six interfaces.
  const std::size_t headerEnd = file.size();

  constexpr std::uint8_t kDirections[] = {0, 1, 2, 255};
  // Negative times and both int64 extremes make the writer keep the full 64-bit signed value.
  constexpr std::int64_t kTimes[] = {0,  // the epoch
                                     1700000000123456,
                                     -1,                              // just before the epoch
                                     -86400LL * 365 * 100 * 1000000,  // 1870
                                     std::numeric_limits<std::int64_t>::max(),  // far future
                                     std::numeric_limits<std::int64_t>::min()};
  // Sizes 0 to 5 give every remainder modulo 4, so every padding length is written at least once.
  constexpr std::size_t kSizes[] = {0, 1, 2, 3, 4, 5, 17, 63, 64, 65, 1000};
  std::vector<Written> written;
  std::size_t n = 0;
  for (const std::uint8_t direction : kDirections) {
    for (const std::int64_t time : kTimes) {
      for (const std::size_t size : kSizes) {
        // Interfaces take turns over the six connections: n = 7 goes to interface 1.
        Written w{static_cast<std::uint32_t>(n % connections.size()), time, direction, {}, {}, 0};
        // The byte values wrap at 256 and depend on n, so packets differ: n = 2 starts with 62.
        for (std::size_t i = 0; i < size; ++i) w.bytes.push_back(std::uint8_t(n * 31 + i));
        w.texts = {u"1", u"2", u"3", u"4"};
        // The column is n % 4 and the text is n % 11. They repeat together every 44 packets, so
        // each text lands in each column 6 times over the 264 packets.
        w.texts[n % 4] = kTexts[n % std::size(kTexts)];
        Append(file, w);
        written.push_back(std::move(w));
        ++n;
      }
    }
  }

  const test::ReadResult read = ReadAll(file);
  // ReadAll turns `last` into Packet if a second read after the end gives something else, so End
  // here also shows the reader stays ended.
  ASSERT_EQ(read.last, PcapngReader::Result::End) << read.error.message;
  // A position equal to the file size means the reader consumed every byte, with none left over
  // after the last block.
  EXPECT_EQ(read.position, file.size());
  EXPECT_EQ(read.sections, 1u);
  ASSERT_EQ(read.connections.size(), connections.size());
  for (std::size_t i = 0; i < connections.size(); ++i) {
    EXPECT_EQ(read.connections[i], connections[i]) << "connection " << i;
  }
  ASSERT_EQ(read.packets.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const CapturePacket& p = read.packets[i];
    const Written& w = written[i];
    EXPECT_EQ(p.connection, w.interfaceId) << i;
    EXPECT_EQ(p.timeUs, w.timeUs) << i;
    EXPECT_EQ(p.direction, w.direction) << i;
    EXPECT_TRUE(p.hasTexts) << i;
    EXPECT_EQ(p.texts, w.texts) << i;
    EXPECT_EQ(ByteString(p.bytes.begin(), p.bytes.end()), w.bytes) << i;
    EXPECT_EQ(p.originalLength, w.bytes.size()) << i;
    // Each packet's offset must equal the previous block's end, so blocks sit back to back with no
    // gap.
    EXPECT_EQ(p.offset, i == 0 ? headerEnd : written[i - 1].end) << i;
  }
}

// What has been appended so far always reads to its end: a window that writes block by block
// leaves a readable file after each packet.
TEST(PcapngRoundTrip, EachAppendLeavesAWholeFile) {
  // Starts with one interface only. The second is added at i == 20, so the reader must accept an
  // interface block between packets.
  ByteString file;
  AppendSectionHeader(file, "");
  AppendInterface(file, Connections()[0]);
  for (std::size_t i = 0; i < 40; ++i) {
    if (i == 20) AppendInterface(file, Connections()[1]);
    // Before i == 20 only interface 0 exists; after that the interfaces alternate, so i = 21 goes
    // to interface 1.
    Written w{
        static_cast<std::uint32_t>(i >= 20 ? i % 2 : 0),
        std::int64_t(i),
        std::uint8_t(i),
        ByteString(i, 0xAB),
        {u"", kTexts[i % std::size(kTexts)], u"", u""},
        0
    };
    Append(file, w);
    // Sizes 0 to 39 give every padding length, and each block still ends on a 4-byte boundary.
    EXPECT_EQ(file.size() % 4, 0u);
    // The whole file is read again after each append, so any prefix that ends on a block must read
    // to End.
    const test::ReadResult read = ReadAll(file);
    ASSERT_EQ(read.last, PcapngReader::Result::End) << i << ": " << read.error.message;
    ASSERT_EQ(read.packets.size(), i + 1);
    EXPECT_EQ(read.packets.back().texts[1], kTexts[i % std::size(kTexts)]);
  }
}

TEST(PcapngRoundTrip, LargePacketsKeepTheirBytesUnlessLimited) {
  // i * 7 wraps at 256, so the pattern repeats every 256 bytes over 300000.
  ByteString bytes(300000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7);
  ByteString file;
  AppendCaptureHeader(file, "", Connections());
  PacketToWrite p;
  p.bytes = bytes;
  AppendPacket(file, 0, p);
  // The same packet is written again, cut to the portable snap length.
  AppendPacket(file, 1, p, pcapng::kPortableSnapLength);
  const test::ReadResult read = ReadAll(file);
  ASSERT_EQ(read.last, PcapngReader::Result::End) << read.error.message;
  ASSERT_EQ(read.packets.size(), 2u);
  EXPECT_EQ(ByteString(read.packets[0].bytes.begin(), read.packets[0].bytes.end()), bytes);
  ASSERT_EQ(read.packets[1].bytes.size(), pcapng::kPortableSnapLength);
  EXPECT_EQ(read.packets[0].originalLength, bytes.size());
  // The recorded length stays 300000 even though only kPortableSnapLength bytes were stored.
  EXPECT_EQ(read.packets[1].originalLength, bytes.size()) << "the length before the cut";
  // The cut keeps the leading bytes of the packet.
  EXPECT_TRUE(
      std::equal(read.packets[1].bytes.begin(), read.packets[1].bytes.end(), bytes.begin()));
}

TEST(PcapngRoundTrip, SectionHeaderNamesTheApplication) {
  ByteString file;
  AppendSectionHeader(file, "a comment");
  // The header bytes are searched as a plain string, so the name and the comment must appear in it
  // unencoded.
  const std::string text(file.begin(), file.end());
  EXPECT_EQ(WriterApplicationName(), "QarnoLog " + std::string(QARNOLOG_TEST_VERSION));
  EXPECT_NE(text.find(WriterApplicationName()), std::string::npos);
  EXPECT_NE(text.find("a comment"), std::string::npos);
  const test::ReadResult read = ReadAll(file);
  EXPECT_EQ(read.last, PcapngReader::Result::End);
  EXPECT_EQ(read.sections, 1u);
  // A section header alone reads to End as one section with no packets.
  EXPECT_TRUE(read.packets.empty());
}

}  // namespace
}  // namespace qarnolog
