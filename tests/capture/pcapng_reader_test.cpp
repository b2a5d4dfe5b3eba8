// The reader on files our writer never makes (other tools' blocks and options, big-endian and
// mixed sections) and on broken files: each fault stops it at the block at fault, after every
// whole packet before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/pcapng_writer.h"
#include "pcapng_builder.h"
#include "read_all.h"

namespace qarnolog {
namespace {

using namespace test;
using Result = PcapngReader::Result;

// Five bytes, not a multiple of 4, so each packet block built from it needs three bytes of
// padding.
const ByteString kData = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};

// A file as another tool writes it, in either byte order: interfaces without our description,
// packet blocks of all three kinds, blocks and options the reader does not know.
ByteString ForeignFile(bool big) {
  Raw shbOptions(big);
  shbOptions.option(pcapng::kShbUserAppl, "another tool").endOfOptions();
  Raw nameAndNanoseconds(big);
  // The name holds a two-byte UTF-8 letter, the description is not in this program's format, and
  // resolution 9 means nanoseconds; the if_tsoffset option is written by hand as an 8-byte value
  // of 10 seconds.
  nameAndNanoseconds.option(pcapng::kIfName, "eth\xD0\x96")
      .option(pcapng::kIfDescription, "a plain description")
      .option(pcapng::kIfTsResol, ByteString{9})
      .u16(pcapng::kIfTsOffset)
      .u16(8)
      .u64(10)  // seconds added to every time stamp
      .endOfOptions();
  Raw badResolution(big);
  // A two-byte resolution value is ignored, so interface 0 keeps microseconds and the packet at
  // 2000000 units reads as 2 s.
  badResolution.option(pcapng::kIfTsResol, ByteString{0, 9});  // two bytes: ignored
  Raw flagsOut(big);
  flagsOut.u16(pcapng::kEpbFlags).u16(4).u32(pcapng::kFlagsOutbound);
  flagsOut.option(pcapng::kOptComment, "a comment of another tool");
  // A custom option coded by hand: six bytes of value, padded to eight.
  flagsOut.u16(2989).u16(6).u32(32473).u16(7).pad();  // a custom option
  flagsOut.endOfOptions();
  // Bytes that would be an unreadable option if the reader went past the end marker.
  flagsOut.u16(0xFFFF).u16(0xFFFF);  // after the end of options: never read
  Raw ourCommentSecond(big);
  ourCommentSecond.option(pcapng::kOptComment, "note");
  // Our comment comes after a foreign one and must still be found; the flags that follow say
  // inbound, yet the expected direction is 7, so dir from the comment wins, and the options run to
  // the block's end without an end marker.
  ourCommentSecond.option(pcapng::kOptComment, R"(col1="a" col2="b" col3="c" col4="d" dir=7)");
  ourCommentSecond.u16(pcapng::kEpbFlags).u16(4).u32(pcapng::kFlagsInbound);  // no end marker
  Raw packFlagsBoth(big);
  // Flags value 3 sets both direction bits, which the expectations read as direction unknown (0).
  packFlagsBoth.u16(pcapng::kEpbFlags).u16(4).u32(3).endOfOptions();
  Raw unknownBlock(big);
  unknownBlock.u32(32473).text("private data");
  return Cat({
      Shb(big, shbOptions), Idb(big, 1, 0, badResolution),  // connection 0: "Interface 0"
      Block(big, 0x00000BAD, unknownBlock),                 // a custom block
      Idb(big, kLinkTypeQarno, 0, nameAndNanoseconds),      // connection 1
      Block(big, 0x00000004, Raw(big).u32(0)),              // name resolution, empty
      Epb(big, 1, 1500000000123456789, kData, flagsOut),
      Epb(big, 0, 2000000, kData, ourCommentSecond),          // 2 s in microseconds
      Pb(big, 1, 3000, kData, packFlagsBoth),                 // 3 µs in nanoseconds
      Spb(big, 3, ByteString{1, 2, 3}),                       // padded to 4 in the block
      Spb(big, 100, kData),                                   // cut by the block
      Block(big, 0x00000005, Raw(big).u32(0).u32(0).u32(0)),  // interface statistics
  });
}

TEST(PcapngReader, ReadsOtherToolsFilesInBothByteOrders) {
  for (const bool big : {false, true}) {
    const ByteString file = ForeignFile(big);
    const ReadResult read = ReadAll(file);
    ASSERT_EQ(read.last, Result::End) << big << ": " << read.error.message;
    ASSERT_EQ(read.connections.size(), 2u);
    const CaptureConnection& ethernet = read.connections[0];
    EXPECT_EQ(ethernet.linkType, 1);
    EXPECT_FALSE(ethernet.hasMetadata);
    // Without a name option the caption defaults to "Interface" and the connection's index.
    EXPECT_EQ(ethernet.caption, u"Interface 0");
    const CaptureConnection& named = read.connections[1];
    EXPECT_EQ(named.linkType, kLinkTypeQarno);
    EXPECT_FALSE(named.hasMetadata) << "a description that is not ours";
    EXPECT_EQ(named.caption, u"eth\u0416");
    EXPECT_EQ(named.titles, (std::array<std::u16string, 4>{}));

    struct Expected {
      std::uint32_t connection;
      std::int64_t timeUs;
      std::uint8_t direction;
      bool hasTexts;
      std::size_t size;
      std::uint32_t originalLength;
    };
    // Traced: 1500000000123456789 ns is 1500000000123456 µs, plus the 10 s offset gives
    // 1500000010123456; 3000 ns is 3 µs plus 10 s, 10000003. Simple blocks carry no time and no
    // interface, so they read as time 0 on connection 0; the first keeps its 3 bytes, while the
    // second, claiming 100 bytes, yields the 8 its block holds, padding included.
    const Expected expected[] = {
        {1, 1500000010123456, 1, false, 5, 5  }, // flags outbound, a foreign comment; offset 10 s
        {0, 2000000,          7, true,  5, 5  }, // our comment after a foreign one; its dir wins
        {1, 10000003,         0, false, 5, 5  }, // flags with both bits: direction unknown
        {0, 0,                0, false, 3, 3  }, // simple block: original length
        {0, 0,                0, false, 8, 100}, // simple block: what the block holds
    };
    ASSERT_EQ(read.packets.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      const CapturePacket& p = read.packets[i];
      EXPECT_EQ(p.connection, expected[i].connection) << i;
      EXPECT_EQ(p.timeUs, expected[i].timeUs) << i;
      EXPECT_EQ(p.direction, expected[i].direction) << i;
      EXPECT_EQ(p.hasTexts, expected[i].hasTexts) << i;
      EXPECT_EQ(p.bytes.size(), expected[i].size) << i;
      EXPECT_EQ(p.originalLength, expected[i].originalLength) << i;
      EXPECT_EQ(p.bytes[0], i == 3 ? 1 : 0xDE) << i;
    }
    EXPECT_EQ(read.packets[1].texts, (std::array<std::u16string, 4>{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(read.packets[0].texts, (std::array<std::u16string, 4>{}));
  }
}

TEST(PcapngReader, SimplePacketsFollowTheSnapLength) {
  const ByteString file =
      Cat({Shb(true), Idb(true, kLinkTypeQarno, 5), Spb(true, 8, ByteString(8, 7))});
  const ReadResult read = ReadAll(file);
  ASSERT_EQ(read.last, Result::End) << read.error.message;
  ASSERT_EQ(read.packets.size(), 1u);
  EXPECT_EQ(read.packets[0].bytes.size(), 5u);
}

// Sections of both byte orders in one file: interface ids count per section, connections over
// the whole file, each with its section.
TEST(PcapngReader, SectionsOfMixedByteOrders) {
  CaptureConnection ours;
  ours.hasMetadata = true;
  ours.caption = u"ours";
  ours.connId = 3;
  ByteString written;
  // Our writer's own section: two identical connections, with the packet sent on the second.
  AppendCaptureHeader(written, "", std::vector<CaptureConnection>{ours, ours});
  PacketToWrite p;
  p.bytes = kData;
  p.direction = 9;
  AppendPacket(written, 1, p);

  Raw tsresol(true);
  // At 1/1024 s, the 1024 units of the packet below make exactly 1 s.
  tsresol.option(pcapng::kIfTsResol, ByteString{0x80 | 10}).endOfOptions();  // 1/1024 s
  const ByteString file = Cat({
      ForeignFile(false),
      Shb(true),
      Idb(true, kLinkTypeQarno, 0, tsresol),
      Epb(true, 0, 1024, kData),
      written,
  });
  const ReadResult read = ReadAll(file);
  ASSERT_EQ(read.last, Result::End) << read.error.message;
  EXPECT_EQ(read.sections, 3u);
  ASSERT_EQ(read.connections.size(), 5u);
  // Connections are counted over the whole file: the two foreign ones in section 0, the hand-made
  // one in section 1, ours in section 2; the default caption uses this file-wide index 2, not the
  // interface id 0 local to its section.
  const std::uint32_t sections[] = {0, 0, 1, 2, 2};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(read.connections[i].section, sections[i]) << i;
  EXPECT_EQ(read.connections[2].caption, u"Interface 2");
  EXPECT_EQ(read.connections[4].caption, u"ours");
  ASSERT_EQ(read.packets.size(), 7u);
  // Packet 5 is the hand-made block on local interface 0 of section 1, file-wide connection 2;
  // packet 6 is ours, on local interface 1 of section 2, connection 4.
  EXPECT_EQ(read.packets[5].connection, 2u);
  EXPECT_EQ(read.packets[5].timeUs, 1000000);
  EXPECT_EQ(read.packets[6].connection, 4u);
  EXPECT_EQ(read.packets[6].direction, 9);
}

// A good start: a section, an interface and one packet.
ByteString GoodStart(bool big = false) {
  return Cat({Shb(big), Idb(big, kLinkTypeQarno, 0), Epb(big, 0, 1, kData)});
}

// A block of `type` whose length fields say `length` (both), with `bodyBytes` of zeros.
ByteString Lying(std::uint32_t type, std::uint32_t length, std::size_t bodyBytes) {
  // Both length fields hold the same value, so the trailer always agrees and only the stated
  // length is at fault.
  Raw r(false);
  r.u32(type).u32(length).bytes(ByteString(bodyBytes, 0)).u32(length);
  return r.out();
}

TEST(PcapngReader, BadFilesStopAtTheBlockAtFault) {
  const ByteString good = GoodStart();
  const std::size_t at = good.size();
  Raw badOption(false);
  // The option claims 9 bytes of value while only 4 remain in the block.
  badOption.u16(pcapng::kOptComment).u16(9).u32(0);  // 9 bytes of value, 4 in the block
  Raw epbHuge(false);                                // captured length near 4 GiB
  // A captured length of 0xFFFFFFF0 in a block a few dozen bytes long, which would wrap 32-bit
  // arithmetic if added to an offset.
  epbHuge.u32(0).u32(0).u32(0).u32(0xFFFFFFF0).u32(0xFFFFFFF0);
  Raw epbLong(false);  // captured length one past the room
  // Eight bytes follow the lengths, and the captured length says 9.
  epbLong.u32(0).u32(0).u32(0).u32(9).u32(9).u32(0).u32(0);
  ByteString trailerMismatch = Epb(false, 0, 1, kData);
  // The last byte is the high byte of the little-endian trailing length, so it no longer matches
  // the leading one.
  trailerMismatch.back() = 0x7F;
  ByteString wrongMagic = Shb(false);
  // Byte 8 is the first byte of the byte-order magic, after the 4-byte type and the 4-byte length.
  wrongMagic[8] = 0x1B;
  ByteString version2 = Shb(false);
  // Byte 12 is the low byte of the little-endian major version, making it 2.0.
  version2[12] = 2;
  ByteString version1dot5 = Shb(true);
  version1dot5[15] = 5;  // minor versions are read
  ByteString pcapHeader =
      Raw(false).u32(0xA1B2C3D4).u16(2).u16(4).u32(0).u32(0).u32(65535).u32(1).out();
  const std::string text = "GET / HTTP/1.1\r\n\r\n";
  // A section header of 24 bytes: magic and version, then only half of the section length.
  const ByteString shortShb = Raw(false)
                                  .u32(pcapng::kSectionHeaderBlock)
                                  .u32(24)
                                  .u32(pcapng::kByteOrderMagic)
                                  .u32(1)
                                  .u32(0)
                                  .u32(24)
                                  .out();

  struct Case {
    const char* why;
    ByteString file;
    std::uint64_t offset;
    std::size_t packets;
    const char* message;  // a part of the message
  };
  // Faults in the first block report offset 0 with no packets; later faults report at, the start
  // of the block after GoodStart, with its one packet kept. Lying sizes traced: 33 is not a
  // multiple of 4; 8 is below the 12 bytes of header and trailer; 40 claims one word more than the
  // 36 written; an enhanced block needs 32 bytes, an interface block 20, an obsolete packet block
  // 32 and a simple block 16, more than each one gets.
  const Case cases[] = {
      {"empty file",          {},                         0,                                                         0,            "empty file"       },
      {"text, not a capture", ByteString(text.begin(),    text.end()),                                               0,            0,                   "not a pcapng file"},
      {"a classic pcap header",                     pcapHeader,                         0,                                                    0,                                       "classic pcap"     },
      {"three bytes of a section header",                     ByteString{0x0A, 0x0D, 0x0D},               0,                        0,                     "ends inside"          },
      {"section header with a wrong magic",                     wrongMagic,             0,                                        0,                                       "byte-order magic"       },
      {"section header version 2.0",                     version2,                    0,                                                 0,                                         "version 2.0"   },
      {"section header too short for its fields",                     shortShb,       0,                                    0,                                         "too small"                    },
      {"torn block header",                     Cat({good, ByteString{6, 0, 0, 0, 32, 0}}),                             at,                        1,      "ends inside"},
      {"block length not a multiple of 4",                     Cat({good, Lying(6, 33, 21)}),              at,                      1,                   "multiple of 4"                                   },
      {"block length below header and trailer",                     Cat({good, Lying(6, 8, 0)}),         at,                   1,                     "smaller"},
      {"block length near 4 GiB",                     Cat({good, Lying(6, 0xFFFFFFFC, 20)}),                       at,                       1,           "past the end"                     },
      {"block length one word past the file",                     Cat({good, Lying(6, 40, 24)}),           at,                   1,                   "past the end"},
      {"trailing length differs",                     Cat({good, trailerMismatch}),                       at,                                1,                    "at the end of the block"         },
      {"packet block shorter than its fixed part",                     Cat({good, Lying(6, 28, 16)}),      at,              1,
       "too small"              },
      {"interface block shorter than its fixed part",                     Cat({good, Lying(1, 16, 4)}),   at,            1,
       "too small"            },
      {"obsolete packet block too short",                     Cat({good, Lying(2, 24, 12)}),               at,                       1,                   "too small"  },
      {"simple packet block too short",                     Cat({good, Lying(3, 12, 0)}),                 at,                          1,                    "too small"          },
      {"captured length near 4 GiB",                     Cat({good, Block(false, 6, epbHuge)}),                    at,                    1,
       "captured length"},
      {"captured length just past the block",                     Cat({good, Block(false, 6, epbLong)}),           at,           1,
       "captured length"                   },
      {"interface id that does not exist",                     Cat({good, Epb(false, 1, 1, kData)}),              at,               1,
       "interface id 1"},
      {"obsolete packet on a missing interface",                     Cat({good, Pb(false, 4, 1, kData)}),        at,          1,
       "interface id 4"                         },
      {"option past its block",                     Cat({good, Epb(false, 0, 1, kData, badOption)}),                         at,               1, "option 1"},
      {"option past an interface block",                     Cat({good, Idb(false, 1, 0, badOption)}),                at,             1,
       "option 1"                                  },
      {"a new section forgets the interfaces",                     Cat({good, Shb(true), Epb(true, 0, 1, kData)}),
       at + Shb(true).size(), 1,                                                                                                      "interface id 0"                                                                                                                       },
      {"simple packet in a section without interfaces",
       Cat({good, Shb(false), Spb(false, 1, ByteString{1})}), at + Shb(false).size(),                                                        1,
       "without an interface"        },
      {"a later section header with a wrong magic",                     Cat({good, wrongMagic}),     at,                   1,                         "magic"                },
      {"a later section of version 2.0",                     Cat({good, GoodStart(), version2}),                2 * at,                   2,          "version"},
  };
  // A new section header drops the earlier interfaces, so interface 0 is unknown after it; a
  // second GoodStart opens a valid section, hence 2 * at and two packets for the last case.
  for (const Case& c : cases) {
    const ReadResult read = ReadAll(c.file);
    EXPECT_EQ(read.last, Result::Error) << c.why;
    EXPECT_EQ(read.error.offset, c.offset) << c.why;
    EXPECT_EQ(read.packets.size(), c.packets) << c.why;
    EXPECT_NE(read.error.message.find(c.message), std::string::npos)
        << c.why << ": " << read.error.message;
  }
  const ReadResult minor = ReadAll(Cat({version1dot5, Idb(true, 1, 0), Epb(true, 0, 1, kData)}));
  EXPECT_EQ(minor.last, Result::End) << "version 1.5: " << minor.error.message;
  EXPECT_EQ(minor.packets.size(), 1u);
}

// A file cut at every byte: never a packet whose block the cut reaches into; an error at the
// torn block, or the end when the cut falls between blocks.
TEST(PcapngReader, FileCutAtEveryByte) {
  ByteString file;
  std::vector<std::size_t> blockEnds;  // of every block
  std::vector<std::size_t> packetEnds;
  auto mark = [&](bool packet) {
    blockEnds.push_back(file.size());
    if (packet) packetEnds.push_back(file.size());
  };
  CaptureConnection c;
  c.caption = u"cut";
  c.titles = {u"a", u"b", u"c", u"d"};
  AppendSectionHeader(file, "cut me");
  mark(false);
  AppendInterface(file, c);
  mark(false);
  // Twelve packets of 0 to 55 bytes, with a second interface written before packet 6, so some cuts
  // land inside an interface block between packets.
  for (std::size_t i = 0; i < 12; ++i) {
    if (i == 6) {
      AppendInterface(file, c);
      mark(false);
    }
    const ByteString bytes(i * 5, std::uint8_t(i));
    PacketToWrite p;
    p.bytes = bytes;
    p.direction = std::uint8_t(i);
    // A lone surrogate and a Cyrillic letter make every comment contain escapes and multi-byte
    // UTF-8.
    p.texts = {u"x", u"\xD800", u"", u"\u0416"};
    AppendPacket(file, i >= 6 ? 1 : 0, p);
    mark(true);
  }
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    const ReadResult read = ReadAll(ByteView(file).first(cut));
    // Counts the packet blocks that end at or before the cut; exactly that many packets must be
    // read.
    const std::size_t whole = static_cast<std::size_t>(
        std::upper_bound(packetEnds.begin(), packetEnds.end(), cut) - packetEnds.begin());
    ASSERT_EQ(read.packets.size(), whole) << cut;
    for (const CapturePacket& p : read.packets) ASSERT_LE(p.offset + p.bytes.size(), cut);
    const auto next = std::lower_bound(blockEnds.begin(), blockEnds.end(), cut);
    // A cut at a block end reads cleanly; cut 0 is left out because an empty file is an error.
    const bool between = cut > 0 && next != blockEnds.end() && *next == cut;
    if (between) {
      ASSERT_EQ(read.last, Result::End) << cut;
      EXPECT_EQ(read.position, cut);
    } else {
      ASSERT_EQ(read.last, Result::Error) << cut;
      // The torn block starts where the previous block ends, or at 0 when the cut falls inside the
      // section header; the reader must stop there, with the error offset and position both at
      // that start.
      const std::size_t torn = next == blockEnds.begin() ? 0 : *(next - 1);
      EXPECT_EQ(read.error.offset, torn) << cut;
      EXPECT_EQ(read.position, torn) << cut;
    }
  }
}

// Only the first four bytes are checked, and the section header type 0A 0D 0D 0A reads the same in
// both byte orders; three bytes are not enough, and the classic pcap magic is refused.
TEST(PcapngReader, IsPcapngLooksAtTheFirstBlockType) {
  EXPECT_TRUE(IsPcapng(Shb(false)));
  EXPECT_TRUE(IsPcapng(Shb(true)));
  EXPECT_TRUE(IsPcapng(ByteString{0x0A, 0x0D, 0x0D, 0x0A}));
  EXPECT_FALSE(IsPcapng(ByteString{0x0A, 0x0D, 0x0D}));
  EXPECT_FALSE(IsPcapng(ByteString{}));
  EXPECT_FALSE(IsPcapng(ByteString{0xD4, 0xC3, 0xB2, 0xA1}));
}

}  // namespace
}  // namespace qarnolog
