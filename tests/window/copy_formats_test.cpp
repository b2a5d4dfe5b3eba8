// The texts of the copy commands and the export of displayed packets. The export is checked
// against qarnolog-dissect -r on a capture file saved from the same store (QARNOLOG_DISSECT
// names the tool; the test is skipped without it), C arrays against the C compiler
// (QARNOLOG_CC, likewise). Time cells assume TZ=UTC, as ctest sets it.
#include "window/copy_formats.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "capture/log_save.h"
#include "dissector/dissect.h"
#include "dissector/tree_format.h"
#include "log/packet_log.h"
#include "treegrid/packet_list_model.h"
#include "window/hex_dump_text.h"

namespace qarnolog {
namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaced groups in kHello
// parse the same as one unbroken run of digits.
ByteString FromHex(const char* hex) {
  const QByteArray raw = QByteArray::fromHex(QByteArray(hex));
  return ByteString(raw.begin(), raw.end());
}

// Byte i is first + i, wrapped to eight bits by the cast. Counting(256, 0) holds every byte value
// once, and the default start makes Counting(17) the letters 'A' to 'Q' that the dump's character
// column shows.
ByteString Counting(std::size_t n, std::uint8_t first = 0x41) {
  ByteString bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

QString U(const char16_t* text) {
  return QString::fromUtf16(text);
}

// Copies the literal's bytes up to its terminating NUL without any conversion, so Latin1("") is an
// empty ByteString.
ByteString Latin1(const char* text) {
  return ByteString(text, text + std::char_traits<char>::length(text));
}

// The 32-byte hello: Seq 1, type 1, sub 1, wTLD 1 "example".
const ByteString kHello =
    FromHex("00 00000001 0001 0001 00000000 0000000F 00000001 00000007 6578616D706C65");
// An extension-manager packet whose fields depend on the extension type (1 differs from 0).
const ByteString kExtCreate = FromHex(
    "51000000021000000400000901000000430000000100000002040900000002000000095161726E6F4368617400"
    "00000300000008000100040002013600000004000000104C696E757820362E31207838365F3634");
// Only two bytes long: the fixture's third packet, which the export reports as "(2 bytes, not a
// BEX)" with no nodes.
const ByteString kNotABex = FromHex("0011");

// The fixture adds 1500 and 2000 microseconds to this. The row copy shows +1500 as 09:05:07:043,
// so its millisecond cell truncates, while the export prints +2000 as .044000.
constexpr std::int64_t kTimeUs = 1482570307042000;  // 2016-12-24 09:05:07.042 UTC

// The byte-size sets every byte format is checked over.
const std::array<ByteString, 6> kByteSets = {ByteString{}, ByteString{0x0A}, Counting(15),
                                             Counting(16), Counting(17),     Counting(256, 0)};

// Fixed cases pin the exact text, and the loop checks length, case and round trip over every size
// in kByteSets.
TEST(BytesAsHex, UpperCaseOneSpaceBetweenBytes) {
  struct Case {
    ByteString bytes;
    QString hex;
  };
  const Case cases[] = {
      {{},                 ""        },
      {{0x0A},             "0A"      },
      {{0x0A, 0x0B, 0xFF}, "0A 0B FF"},
      {{0x00, 0xab, 0x7f}, "00 AB 7F"},
  };
  for (const Case& c : cases) EXPECT_EQ(BytesAsHex(c.bytes), c.hex);
  for (const ByteString& bytes : kByteSets) {
    const QString hex = BytesAsHex(bytes);
    // Two digits per byte plus one separator between bytes gives 3n - 1, for example 50 for 17
    // bytes; an empty input must give 0, not the -1 the formula would give.
    EXPECT_EQ(hex.size(), bytes.empty() ? 0 : qsizetype(bytes.size() * 3 - 1)) << bytes.size();
    EXPECT_EQ(hex, hex.toUpper());
    // Decoding the text back and comparing it with the input proves no byte was dropped, doubled
    // or changed.
    const QByteArray back = QByteArray::fromHex(hex.toLatin1());
    EXPECT_EQ(ByteString(back.begin(), back.end()), bytes) << bytes.size();
  }
}

// The text the dump view copies after Select All: from position 0 to the last row's end.
QString ViewSelectAllCopy(const ByteString& bytes) {
  // The end position is the start of the last row, (rows - 1) * kDumpRowPositions, plus that row's
  // own length. The empty case is handled first because rows - 1 would wrap around on the unsigned
  // count.
  const HexDumpText dump(bytes);
  const std::size_t rows = dump.rowCount();
  if (rows == 0) return dump.textBetween(0, 0);
  return dump.textBetween(0, (rows - 1) * kDumpRowPositions + dump.rowLength(rows - 1));
}

TEST(BytesAsHexDump, IsTheViewsCopyOfTheWholeDump) {
  EXPECT_EQ(BytesAsHexDump(ByteString{}), "");
  // The hex part of a full row is 47 characters, with '-' between the eighth and ninth byte, and
  // three spaces follow it. On the short second row "51 " plus 45 spaces plus two spaces puts 'Q'
  // at column 50, under 'A'.
  EXPECT_EQ(BytesAsHexDump(Counting(17)),
            "41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\n51 " +
                QString(45, ' ') + "  Q");
  for (const ByteString& bytes : kByteSets) {
    const QString text = BytesAsHexDump(bytes);
    EXPECT_EQ(text, ViewSelectAllCopy(bytes)) << bytes.size();
    // There is one line per 16 bytes, rounded up, joined by line breaks and with none at the end.
    // For example, 256 bytes give 16 lines and 15 breaks, and 17 bytes give 2 lines and 1 break.
    EXPECT_EQ(text.count(u'\n'), qsizetype((bytes.size() + 15) / 16) - (bytes.empty() ? 0 : 1));
    EXPECT_FALSE(text.endsWith(u'\n'));
  }
}

// The bytes of a C array text, checking its shape: the header with the count, lines of up to
// 16 "0x.." bytes, a comma ending every line but the last, then "};".
ByteString ParseCArray(const QString& text) {
  // \A and \z anchor the match to the whole text. Group 1 captures the declared count and group 2
  // the body lines of 1 to 16 lowercase bytes. The exact 16-per-line split is pinned by the
  // expected strings and the line count, not by this pattern.
  static const QRegularExpression whole(
      "\\Astatic const unsigned char packet\\[(\\d+)\\] = \\{\\n"
      "((?:  0x[0-9a-f]{2}(?:, 0x[0-9a-f]{2}){0,15},\\n)*"
      "  0x[0-9a-f]{2}(?:, 0x[0-9a-f]{2}){0,15}\\n)\\};\\z");
  const QRegularExpressionMatch match = whole.match(text);
  EXPECT_TRUE(match.hasMatch()) << text.toStdString();
  // On a shape mismatch it returns no bytes, so the caller's comparison with the input fails as
  // well.
  if (!match.hasMatch()) return {};
  ByteString bytes;
  static const QRegularExpression byte("0x([0-9a-f]{2})");
  for (auto it = byte.globalMatch(match.captured(2)); it.hasNext();) {
    bytes.push_back(static_cast<std::uint8_t>(it.next().captured(1).toUInt(nullptr, 16)));
  }
  // The count in the brackets must equal the number of bytes actually listed.
  EXPECT_EQ(match.captured(1).toULongLong(), bytes.size());
  return bytes;
}

TEST(BytesAsCArray, ParsesBackSixteenBytesALine) {
  EXPECT_EQ(BytesAsCArray(ByteString{}), "");
  EXPECT_EQ(BytesAsCArray(ByteString{0x2A}),
            "static const unsigned char packet[1] = {\n  0x2a\n};");
  EXPECT_EQ(BytesAsCArray(Counting(17, 0)),
            "static const unsigned char packet[17] = {\n"
            "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, "
            "0x0e, 0x0f,\n"
            "  0x10\n"
            "};");
  for (const ByteString& bytes : kByteSets) {
    // Empty input yields "" rather than an array, as checked above, and the pattern needs at least
    // one byte, so the empty set is left out here.
    if (bytes.empty()) continue;
    const QString text = BytesAsCArray(bytes);
    EXPECT_EQ(ParseCArray(text), bytes) << bytes.size();
    // The header's line break plus one break per data line gives rows + 1, since "};" ends the
    // text without one; for example, 17 bytes give 3.
    EXPECT_EQ(text.count(u'\n'), qsizetype((bytes.size() + 15) / 16 + 1)) << bytes.size();
    // A full data line is 2 + 4 + 15 * 6 + 1 = 97 characters, the longest line the format
    // produces.
    for (const QString& line : text.split(u'\n')) EXPECT_LE(line.size(), 100);
  }
}

// The array is checked by a C11 compiler with warnings treated as errors. The function reads
// packet[255], so the static array counts as used and raises no unused-variable warning, and the
// _Static_assert checks its declared size.
TEST(BytesAsCArray, CompilesAsC) {
  const QString compiler = qEnvironmentVariable("QARNOLOG_CC");
  if (compiler.isEmpty()) GTEST_SKIP() << "QARNOLOG_CC is not set";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile source(dir.filePath("packet.c"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  const ByteString bytes = Counting(256, 0);
  source.write((BytesAsCArray(bytes) + "\n_Static_assert(sizeof packet == 256, \"size\");\n"
                                       "int last(void) { return packet[255]; }\n")
                   .toUtf8());
  source.close();
  QProcess cc;
  cc.start(compiler,
           {"-std=c11", "-Wall", "-Wextra", "-Werror", "-fsyntax-only", source.fileName()});
  // waitForFinished also returns false when the program could not be started, so a wrong
  // QARNOLOG_CC path fails the test rather than skipping it.
  ASSERT_TRUE(cc.waitForFinished(60000));
  EXPECT_EQ(cc.exitCode(), 0) << cc.readAllStandardError().toStdString();
}

TEST(BytesAsBase64, StandardAlphabetWithPadding) {
  struct Case {
    ByteString bytes;
    QString base64;
  };
  const Case cases[] = {
  // The test vectors of RFC 4648, section 10.
      {Latin1(""),       ""        },
      {Latin1("f"),      "Zg=="    },
      {Latin1("fo"),     "Zm8="    },
      {Latin1("foo"),    "Zm9v"    },
      {Latin1("foob"),   "Zm9vYg=="},
      {Latin1("fooba"),  "Zm9vYmE="},
      {Latin1("foobar"), "Zm9vYmFy"},
 // '+' and '/', not the URL alphabet's '-' and '_'.
      {{0xFB, 0xFF},     "+/8="    },
      {{0x00},           "AA=="    },
  };
  for (const Case& c : cases) EXPECT_EQ(BytesAsBase64(c.bytes), c.base64);
  const ByteString all = Counting(256, 0);
  const QString text = BytesAsBase64(all);
  EXPECT_EQ(text.size(), 344);  // 4 * ceil(256 / 3), no line breaks
  const QByteArray back = QByteArray::fromBase64(text.toLatin1());
  EXPECT_EQ(ByteString(back.begin(), back.end()), all);
}

// The nodes of a tree in the order FormatTreeText writes their lines, with how many lines each
// node's subtree takes.
void Preorder(const FieldTree& tree, NodeId parent, std::vector<std::pair<NodeId, int>>& out) {
  // The node's slot is reserved before the recursion so that it comes before its descendants.
  // Afterwards its count becomes 1 plus the number of descendants; for example, Data with wTLD and
  // its two children gets 4, the four lines expected below.
  for (std::size_t row = 0; row < tree.childCount(parent); ++row) {
    const NodeId node = tree.child(parent, row);
    const std::size_t at = out.size();
    out.emplace_back(node, 0);
    Preorder(tree, node, out);
    out[at].second = static_cast<int>(out.size() - at);
  }
}

TEST(SubtreeText, IsTheTreeTextSliceIndentedFromTheNode) {
  FieldTree tree;
  DissectBex(tree, kHello, 0);
  // Index 6 among the hello's top-level children is Data, after QARNO_ID, Seq, Bex Type, Bex Sub,
  // Request ID and Data Length.
  const NodeId data = tree.child(tree.child(kNoNode, 0), 6);
  // The subtree text drops the node's own indent, so Data starts at column 0 and each deeper level
  // adds two spaces.
  EXPECT_EQ(SubtreeText(tree, data),
            "Data [18-32]\n"
            "  wTLD (0x00000001) [18-21]\n"
            "    Length=7 [22-25] mark=1\n"
            "    Account=example [26-32]\n");
  EXPECT_EQ(SubtreeText(tree, tree.child(kNoNode, 0)),
            QString::fromStdString(FormatTreeText(tree)));

  const QStringList lines = QString::fromStdString(FormatTreeText(tree)).split(u'\n');
  std::vector<std::pair<NodeId, int>> order;
  Preorder(tree, kNoNode, order);
  ASSERT_EQ(qsizetype(order.size()) + 1, lines.size());  // the text ends with '\n'
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto [node, count] = order[i];
    // Each level indents two spaces, so stripping 2 * level characters from every line of a node's
    // slice should give exactly SubtreeText for that node.
    const qsizetype indent = 2 * tree.level(node);
    QString slice;
    for (int k = 0; k < count; ++k) slice += lines[qsizetype(i) + k].mid(indent) + u'\n';
    EXPECT_EQ(SubtreeText(tree, node), slice) << i;
  }
}

// Only the value string is returned; the first string and the two positions do not appear. An
// empty value gives an empty text, and UTF-8 input, here Cyrillic letters and an emoji, is
// decoded.
TEST(NodeValueText, TheValueAlone) {
  struct Case {
    TVstData data;
    QString value;
  };
  const Case cases[] = {
      {{"Account", "example", 26, 32},                              "example"},
      {{"Data", "", 18, 32},                                        ""       },
      {{"", "orphan", 1, 1},                                        "orphan" },
      {{"Name", "\xD0\x9F\xD1\x80\xD0\xB8 \xF0\x9F\x98\x80", 1, 1},
       U(u"\u041F\u0440\u0438 \U0001F600")                                   },
  };
  for (const Case& c : cases) EXPECT_EQ(NodeValueText(c.data), c.value);
}

// A connection with a hello, an extension-manager packet and a packet that does not parse.
struct Fixture {
  PacketLog log;
  // The loop keeps the pointer that the last Packet call returns, and the tests read all three
  // records through it as records 0, 1 and 2.
  LogConnection* connection = nullptr;

  Fixture() {
    // The caption holds quotes, a Cyrillic letter and an emoji so that the export's escaping of
    // the connection name is exercised.
    const ConnectionInfo info{
        .connId = 42,
        .caption = u"alice \"A\" \u0436 \U0001F600",
        .titles = {u"Address", u"Account", u"BEX", u"Note"}
    };
    // The hello's BEX text is empty, yet the row and the export show QARNO_BEX_COM_CLI_HELLO
    // there. The unparsed packet's "x" and "y" never appear: both outputs show its texts as empty.
    const LogPacket packets[] = {
        {.direction = 0,
         .bytes = kHello,
         .timeUs = kTimeUs,
         .texts = {u"10.0.0.1:5000", u"alice", u"", u"tab\there\nnext \"line\""}                  },
        {.direction = 1,
         .bytes = kExtCreate,
         .timeUs = kTimeUs + 1500,
         .texts = {u"10.0.0.1:5000", u"alice", u"create", u"\u043F\u0440\u0438\u0432\u0435\u0442"}},
        {.direction = 1, .bytes = kNotABex, .timeUs = kTimeUs + 2000, .texts = {u"x", u"y"}       },
    };
    for (const LogPacket& packet : packets) connection = log.Packet(info, packet);
  }
};

TEST(RowCopyText, SevenCellsSeparatedByTabs) {
  Fixture f;
  // The four titles match the connection's titles, and the model adds the number, time and size
  // cells before them for seven in all.
  const PacketListModel model(f.connection->store(), {"Address", "Account", "BEX", "Note"});
  struct Case {
    std::uint32_t record;
    QString text;
  };
  const Case cases[] = {
  // A tab or line break inside a host text would split the row: it becomes a space.
      {0,
       "1\t24/12/16 09:05:07:042\t32\t10.0.0.1:5000\talice\tQARNO_BEX_COM_CLI_HELLO\t"
       "tab here next \"line\""                                                                  },
      {1,
       U(u"2\t24/12/16 "
         u"09:05:07:043\t84\t10.0.0.1:5000\talice\tcreate\t\u043F\u0440\u0438\u0432\u0435\u0442")},
 // A packet that does not parse: number 0, no time, no texts.
      {2, "0\t\t2\t\t\t\t"                                                                       },
  };
  for (const Case& c : cases) {
    const QString text = RowCopyText(model, c.record);
    EXPECT_EQ(text, c.text) << c.record;
    // Exactly seven parts means no tab survived inside a cell; for record 2 the six tabs separate
    // otherwise empty cells.
    EXPECT_EQ(text.split(u'\t').size(), 7) << c.record;
  }
}

std::string Export(const Fixture& f, const std::vector<RecordIndex>& records, std::uint16_t extType,
                   bool json) {
  // An in-memory buffer captures exactly the bytes the export writes, and any failure to write is
  // reported through the EXPECT on its result.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const bool ok = json ? ExportPacketsAsJson(buffer, *f.connection, records, extType)
                       : ExportPacketsAsText(buffer, *f.connection, records, extType);
  EXPECT_TRUE(ok);
  return buffer.data().toStdString();
}

// Adapts a stdio FILE to ByteSink without owning it: DissectSaved closes the file. A write counts
// as successful only when fwrite wrote every byte.
class FileSink : public ByteSink {
 public:
  explicit FileSink(std::FILE* file) : m_file(file) {}
  bool write(ByteView bytes) override {
    return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
  }

 private:
  std::FILE* m_file;
};

// What qarnolog-dissect -r prints for a capture file saved from the connection's `records`.
std::string DissectSaved(const Fixture& f, const std::vector<RecordIndex>& records,
                         std::uint16_t extType, bool json) {
  // The temporary directory and the capture file in it are removed when the function returns,
  // which happens only after the tool has finished reading.
  QTemporaryDir dir;
  EXPECT_TRUE(dir.isValid());
  const std::string path = dir.filePath("export.pcapng").toStdString();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  // Without a file there is nothing to dissect, so it returns empty output and the caller's
  // comparison fails.
  if (file == nullptr) return {};
  FileSink sink(file);
  const SavePart part{.connection = f.connection, .records = &records};
  EXPECT_TRUE(SaveLog(sink, "copy formats", std::span(&part, 1)));
  // Closing the file flushes the stdio buffer, so the tool reads the whole capture.
  std::fclose(file);
  QStringList arguments = {"-r", QString::fromStdString(path), "--ext-type",
                           QString::number(extType)};
  if (json) arguments << "--json";
  QProcess dissect;
  dissect.start(qEnvironmentVariable("QARNOLOG_DISSECT"), arguments);
  EXPECT_TRUE(dissect.waitForFinished(60000));
  EXPECT_EQ(dissect.exitCode(), 0) << dissect.readAllStandardError().toStdString();
  return dissect.readAllStandardOutput().toStdString();
}

TEST(ExportPackets, WritesWhatTheCommandLineDissectorPrintsForTheSavedPackets) {
  if (qEnvironmentVariableIsEmpty("QARNOLOG_DISSECT")) GTEST_SKIP() << "QARNOLOG_DISSECT unset";
  Fixture f;
  const std::vector<RecordIndex> parsed = {0, 1};
  // Two extension types times two output formats give four comparisons. Only records 0 and 1 are
  // used, the packets that parse.
  for (const std::uint16_t extType : {0, 1}) {
    for (const bool json : {false, true}) {
      const std::string exported = Export(f, parsed, extType, json);
      EXPECT_EQ(exported, DissectSaved(f, parsed, extType, json)) << extType << json;
    }
  }
  // The extension type reaches the dissector: packet 1's fields differ between 0 and 1.
  EXPECT_NE(Export(f, {1}, 0, true), Export(f, {1}, 1, true));
}

TEST(ExportPackets, GoldenLinesAndPacketsThatDoNotParse) {
  Fixture f;
  EXPECT_EQ(
      Export(f, {0, 2}, 0, false),
      "Frame 1: connection \"alice \\\"A\\\" \xD0\xB6 \xF0\x9F\x98\x80\" (id 42), direction 0, "
      "2016-12-24T09:05:07.042000Z, texts \"10.0.0.1:5000\" \"alice\" "
      "\"QARNO_BEX_COM_CLI_HELLO\" \"tab\\u0009here\\u000anext \\\"line\\\"\"\n"
      "QARNO_BEX_COM_CLI_HELLO [1-32]\n"
      "  QARNO_ID [1-1]\n"
      "  Seq=1 [2-5]\n"
      "  Bex Type=0x0001 [6-7]\n"
      "  Bex Sub=0x0001 [8-9]\n"
      "  Request ID=0x00000000 [10-13]\n"
      "  Data Length=15 [14-17]\n"
      "  Data [18-32]\n"
      "    wTLD (0x00000001) [18-21]\n"
      "      Length=7 [22-25] mark=1\n"
      "      Account=example [26-32]\n"
      "\n"
      "Frame 0: connection \"alice \\\"A\\\" \xD0\xB6 \xF0\x9F\x98\x80\" (id 42), direction 1, "
      "2016-12-24T09:05:07.044000Z, texts \"\" \"\" \"\" \"\"\n"
      "(2 bytes, not a BEX)\n"
      "\n");
  // In JSON each packet is one object on its own line, and a packet that does not parse gets an
  // empty nodes array.
  EXPECT_EQ(Export(f, {2}, 0, true),
            "{\"frame\":0,\"connection\":\"alice \\\"A\\\" \xD0\xB6 \xF0\x9F\x98\x80\","
            "\"connection_id\":42,\"direction\":1,\"time\":\"2016-12-24T09:05:07.044000Z\","
            "\"texts\":[\"\",\"\",\"\",\"\"],\"nodes\":[]}\n");
  // The hello's nodes as qarnolog-dissect --json prints them for its hex.
  const std::string json = Export(f, {0}, 0, true);
  EXPECT_NE(
      json.find(
          R"("nodes":[{"name":"QARNO_BEX_COM_CLI_HELLO","value":"","first":1,"last":32,"mark":0,)"
          R"("expanded":true,"children":[{"name":"QARNO_ID","value":"","first":1,"last":1,)"),
      std::string::npos)
      << json;
  // Records past the store's end are skipped; no records, no output.
  EXPECT_EQ(Export(f, {7, 0, 9}, 0, true), Export(f, {0}, 0, true));
  EXPECT_EQ(Export(f, {}, 0, false), "");
}

TEST(ExportPackets, AFailedWriteReturnsFalse) {
  Fixture f;
  // A buffer opened read-only makes every write fail.
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_FALSE(ExportPacketsAsText(readOnly, *f.connection, {0}, 0));
  EXPECT_FALSE(ExportPacketsAsJson(readOnly, *f.connection, {0}, 0));
  // With no records nothing is written, so even the read-only device succeeds.
  EXPECT_TRUE(ExportPacketsAsJson(readOnly, *f.connection, {}, 0));
}

}  // namespace
}  // namespace qarnolog

int main(int argc, char** argv) {
  // An application object exists for the whole run, before any test starts a QProcess or creates
  // other Qt objects.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
