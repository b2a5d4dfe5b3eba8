// Saving a log's connections as one pcapng section: an interface per connection, a packet block
// per stored packet, written to a sink in pieces so that no copy of the whole file is made.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "capture/capture_types.h"
#include "log/packet_log.h"
#include "wire/bytes.h"

namespace qarnolog {

// Where the blocks go: a file, a buffer. write returns false when the bytes could not be kept.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(ByteView bytes) = 0;
};

// One connection to save, with all its packets or only the listed records (ascending).
// A stored packet as it is written. Latin-1 texts are widened into `texts`, which the views of
// the result may point into.
[[nodiscard]] PacketToWrite PacketToWriteOf(const PacketStore& store, RecordIndex record,
                                            std::array<std::u16string, 4>& texts);

struct SavePart {
  const LogConnection* connection = nullptr;
  const std::vector<RecordIndex>* records = nullptr;  // null: every resident record
};

// Writes a section with `comment` and the parts in order. Packets that do not parse are saved
// with their bytes, direction and arrival time and without host texts. False as soon as the
// sink fails.
bool SaveLog(ByteSink& sink, std::string_view comment, std::span<const SavePart> parts);

// The capture-file description of a connection of the log.
[[nodiscard]] CaptureConnection CaptureConnectionOf(const LogConnection& connection);

}  // namespace qarnolog
