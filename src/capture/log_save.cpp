// Saving a log: blocks are gathered in a buffer and handed to the sink about a mebibyte at once;
// the packets of all connections in the order they arrived.
#include "capture/log_save.h"

#include <functional>  // std::greater
#include <queue>
#include <tuple>

#include "capture/capture_types.h"
#include "capture/pcapng_writer.h"

namespace qarnolog {

namespace {

constexpr std::size_t kFlushBytes = 1u << 20;

}  // namespace

CaptureConnection CaptureConnectionOf(const LogConnection& connection) {
  CaptureConnection out;
  out.linkType = kLinkTypeQarno;
  out.hasMetadata = true;
  out.connId = connection.ConnId();
  out.caption = connection.caption();
  out.titles = connection.titles();
  out.widths = connection.widths();
  out.closed = connection.Closed();
  return out;
}

PacketToWrite PacketToWriteOf(const PacketStore& store, RecordIndex r,
                              std::array<std::u16string, 4>& texts) {
  PacketToWrite packet;
  const TIntLogData& record = store.record(r);
  packet.timeUs = record.TimeUs();
  packet.direction = record.Direction();
  packet.bytes = record.bytes();
  for (std::size_t k = 0; k < 4; ++k) packet.texts[k] = record.colText(int(k)).utf16(texts[k]);
  return packet;
}

bool SaveLog(ByteSink& sink, std::string_view comment, std::span<const SavePart> parts) {
  ByteString buffer;
  buffer.reserve(kFlushBytes + (64u << 10));
  AppendSectionHeader(buffer, comment);
  for (const SavePart& part : parts) AppendInterface(buffer, CaptureConnectionOf(*part.connection));

  std::array<std::u16string, 4> texts;
  const auto savePacket = [&](std::uint32_t interfaceId, RecordIndex r) {
    const PacketStore& store = parts[interfaceId].connection->store();
    const PacketToWrite packet = PacketToWriteOf(store, r, texts);
    AppendPacket(buffer, interfaceId, packet);
    if (buffer.size() < kFlushBytes) return true;
    const bool written = sink.write(buffer);
    buffer.clear();
    return written;
  };

  // The packets of all parts go out merged by arrival time, each part's own order kept, so that
  // a reader meets them, and the extension registrations among them, in the order they came.
  // Each part's next position in its record list (or its store); records that are not resident
  // are skipped.
  std::vector<RecordIndex> next(parts.size(), 0);
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].records == nullptr) next[i] = parts[i].connection->store().first();
  const auto advance = [&](std::uint32_t interfaceId, RecordIndex& r) {
    const SavePart& part = parts[interfaceId];
    const PacketStore& store = part.connection->store();
    const RecordIndex end = part.records != nullptr ? part.records->size() : store.size();
    while (next[interfaceId] < end) {
      const RecordIndex at = next[interfaceId]++;
      r = part.records != nullptr ? (*part.records)[std::size_t(at)] : at;
      if (store.resident(r)) return true;
    }
    return false;
  };
  // The head of each part that has packets left: time, interface, record. Equal times go in
  // interface order.
  using Head = std::tuple<std::int64_t, std::uint32_t, RecordIndex>;
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  const auto push = [&](std::uint32_t interfaceId) {
    RecordIndex r = 0;
    if (advance(interfaceId, r))
      heads.emplace(parts[interfaceId].connection->store().timeUs(r), interfaceId, r);
  };
  for (std::uint32_t interfaceId = 0; interfaceId < parts.size(); ++interfaceId) push(interfaceId);
  while (!heads.empty()) {
    auto [timeUs, interfaceId, r] = heads.top();
    heads.pop();
    // A part goes on without the queue while its packets come before every other part's next
    // one: a single part, or a burst of one connection, costs no queue operations.
    for (;;) {
      if (!savePacket(interfaceId, r)) return false;
      if (!advance(interfaceId, r)) break;
      const Head head{parts[interfaceId].connection->store().timeUs(r), interfaceId, r};
      if (!heads.empty() && heads.top() < head) {
        heads.push(head);
        break;
      }
    }
  }
  return buffer.empty() || sink.write(buffer);
}

}  // namespace qarnolog
