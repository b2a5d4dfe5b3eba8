// Copy texts of rows, bytes and subtrees, and the export of a tab's displayed packets.
#include "window/copy_formats.h"

#include <QByteArray>
#include <QIODevice>
#include <array>
#include <string>

#include "dissector/dissect.h"
#include "dissector/packet_format.h"
#include "dissector/tree_format.h"
#include "log/packet_log.h"
#include "log/time_stamp.h"
#include "treegrid/packet_list_model.h"
#include "window/hex_dump_text.h"

namespace qarnolog {

namespace {

// Bytes per line of the C array, the same as one row of the hex dump.
constexpr std::size_t kCArrayBytesPerLine = 16;

// `digits` must hold 16 characters. The high nibble is appended first: 0xA7 gives 'A' then '7'.
void AppendHexByte(QString& out, std::uint8_t byte, const char* digits) {
  out.append(QLatin1Char(digits[byte >> 4]));
  out.append(QLatin1Char(digits[byte & 0x0F]));
}

// A short write counts as a failure, just like -1: any count other than the full size returns
// false.
bool WriteAll(QIODevice& out, const std::string& text) {
  return out.write(text.data(), static_cast<qint64>(text.size())) ==
         static_cast<qint64>(text.size());
}

// Picks the formatter that ExportPackets calls for every packet.
enum class ExportFormat { Text, Json };

// Non-resident records are skipped. The tree is reset for each packet so that no fields carry
// over, and only parsed records are dissected, so an unparsed packet is written with an empty
// tree.
bool ExportPackets(QIODevice& out, const LogConnection& connection,
                   const std::vector<RecordIndex>& records, std::uint16_t extType,
                   ExportFormat format) {
  const PacketStore& store = connection.store();
  FieldTree tree;
  // Declared outside the loop and refilled for each packet, with one string per host column.
  std::array<std::u16string, 4> texts;
  for (const RecordIndex record : records) {
    if (!store.resident(record)) continue;
    const ByteView bytes = store.bytes(record);
    tree = FieldTree();
    if (store.parsed(record)) DissectBex(tree, bytes, extType);
    const std::string time = IsoUtcText(store.timeUs(record));
    PacketContext context{.frame = store.number(record),
                          .connection = connection.caption(),
                          .connectionId = connection.ConnId(),
                          .direction = store.record(record).Direction(),
                          .time = time};
    // The count comes from the context's column array. Each entry is filled from the store's
    // column text of the same index.
    for (std::size_t k = 0; k < context.texts.size(); ++k) {
      texts[k] = store.colText(record, static_cast<int>(k)).toU16();
      context.texts[k] = texts[k];
    }
    // Only the text format takes the byte count. JSON takes the context and the tree alone.
    const std::string text = format == ExportFormat::Json
                                 ? FormatPacketJson(context, tree)
                                 : FormatPacketText(context, tree, bytes.size());
    // Stops at the first failed write. Packets written before it stay in the device.
    if (!WriteAll(out, text)) return false;
  }
  return true;
}

}  // namespace

// Example: cells "1", "12:00" and "a\nb" give "1\t12:00\ta b". The separator is added before every
// column but the first.
QString RowCopyText(const PacketListModel& model, RecordIndex record) {
  QString out;
  for (int column = 0; column < PacketListModel::ColumnCount; ++column) {
    if (column != 0) out.append(u'\t');
    QString cell = model.cellText(record, column);
    for (QChar& c : cell) {
      if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    }
    out.append(cell);
  }
  return out;
}

// Reserves three characters per byte, two digits and a separator. Three bytes give "0A 0B FF", 8
// characters within the 9 reserved.
QString BytesAsHex(ByteView bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size() * 3));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) out.append(u' ');
    AppendHexByte(out, bytes[i], "0123456789ABCDEF");
  }
  return out;
}

// The view is copied into an owned ByteString because that is what HexDumpText is built from.
QString BytesAsHexDump(ByteView bytes) {
  const HexDumpText dump(ByteString(bytes.begin(), bytes.end()));
  QString out;
  for (std::size_t row = 0; row < dump.rowCount(); ++row) {
    if (row != 0) out.append(u'\n');
    out.append(dump.rowText(row));
  }
  return out;
}

// Trace for 17 bytes: i=0 opens "  0x2a"; i=1..15 add ", 0x.."; i=16 is a line start, so ",\n
// 0x10" follows; then "\n};" closes the array.
QString BytesAsCArray(ByteView bytes) {
  if (bytes.empty()) return {};
  QString out = QStringLiteral("static const unsigned char packet[%1] = {\n").arg(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool lineStart = i % kCArrayBytesPerLine == 0;
    if (lineStart) {
      if (i != 0) out.append(u",\n");
      out.append(u"  0x");
    } else {
      out.append(u", 0x");
    }
    AppendHexByte(out, bytes[i], "0123456789abcdef");
  }
  out.append(u"\n};");
  return out;
}

// fromLatin1 is enough because Base64 output is plain ASCII.
QString BytesAsBase64(ByteView bytes) {
  const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qsizetype>(bytes.size()));
  return QString::fromLatin1(raw.toBase64());
}

// The formatted std::string is read as UTF-8 by fromStdString.
QString SubtreeText(const FieldTree& tree, NodeId node) {
  return QString::fromStdString(FormatSubtreeText(tree, node));
}

QString NodeValueText(const TVstData& data) {
  return QString::fromStdString(data.Value);
}

// Thin wrappers that only choose the format for the shared loop.
bool ExportPacketsAsText(QIODevice& out, const LogConnection& connection,
                         const std::vector<RecordIndex>& records, std::uint16_t extType) {
  return ExportPackets(out, connection, records, extType, ExportFormat::Text);
}

bool ExportPacketsAsJson(QIODevice& out, const LogConnection& connection,
                         const std::vector<RecordIndex>& records, std::uint16_t extType) {
  return ExportPackets(out, connection, records, extType, ExportFormat::Json);
}

}  // namespace qarnolog
