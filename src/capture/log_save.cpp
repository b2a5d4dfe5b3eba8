// Saving a log: blocks are gathered in a buffer and handed to the sink about a mebibyte at once.
#include "capture/log_save.h"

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

bool SaveLog(ByteSink& sink, std::string_view comment, std::span<const SavePart> parts) {
  ByteString buffer;
  buffer.reserve(kFlushBytes + (64u << 10));
  AppendSectionHeader(buffer, comment);
  for (const SavePart& part : parts) AppendInterface(buffer, CaptureConnectionOf(*part.connection));

  for (std::uint32_t interfaceId = 0; interfaceId < parts.size(); ++interfaceId) {
    const SavePart& part = parts[interfaceId];
    const PacketStore& store = part.connection->store();
    const auto savePacket = [&](std::uint32_t r) {
      PacketToWrite packet;
      const TIntLogData& record = store.record(r);
      packet.timeUs = record.TimeUs;
      packet.direction = record.Direction;
      packet.bytes = store.bytes(r);
      for (int k = 0; k < 4; ++k) packet.texts[std::size_t(k)] = store.colText(r, k);
      AppendPacket(buffer, interfaceId, packet);
      if (buffer.size() < kFlushBytes) return true;
      const bool written = sink.write(buffer);
      buffer.clear();
      return written;
    };
    if (part.records != nullptr) {
      for (const std::uint32_t r : *part.records)
        if (r < store.size() && !savePacket(r)) return false;
    } else {
      for (std::uint32_t r = 0; r < store.size(); ++r)
        if (!savePacket(r)) return false;
    }
  }
  return buffer.empty() || sink.write(buffer);
}

}  // namespace qarnolog
