// The host's boundary records as the library's own connection and packet types.
#pragma once

#include <cstdint>

#include "host/wide_string.h"
#include "log/log_types.h"
#include "qarnolog/qarnolog.h"

namespace qarnolog {

[[nodiscard]] inline ConnectionInfo ConnectionFromRecord(const TProtoConnRec& conn) {
  ConnectionInfo info;
  info.connId = conn.ConnId;
  info.caption = WideText(conn.TabCaption);
  info.titles = {WideText(conn.Col1Title), WideText(conn.Col2Title), WideText(conn.Col3Title),
                 WideText(conn.Col4Title)};
  info.widths = {conn.Col1Width, conn.Col2Width, conn.Col3Width, conn.Col4Width};
  return info;
}

// The packet as it arrives at `timeUs`. Bytes null with a count are read as no bytes; the
// caller refuses such a record first.
[[nodiscard]] inline LogPacket PacketFromRecord(const TProtoPacketRec& packet,
                                                std::int64_t timeUs) {
  LogPacket out;
  out.direction = packet.Direction;
  out.bytes = ByteView(packet.Bytes, packet.Bytes != nullptr ? packet.ByteCount : 0);
  out.timeUs = timeUs;
  out.texts = {WideText(packet.Col1Text), WideText(packet.Col2Text), WideText(packet.Col3Text),
               WideText(packet.Col4Text)};
  return out;
}

}  // namespace qarnolog
