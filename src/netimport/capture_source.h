// The one way the tools open a capture file: QarnoLog's own pcapng files everywhere, and
// network captures (pcap and pcapng) where this build reads them. Loads in steps like
// CaptureLoader, so that a window stays responsive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/log_load.h"
#include "log/packet_log.h"
#include "wire/bytes.h"

namespace qarnolog {

class CaptureSource {
 public:
  virtual ~CaptureSource() = default;
  // Loads up to `maxPackets` more frames, calling `each` for every row stored (for a network
  // capture, a row is a BEX, and `each` sees it when it is stored, which may be frames later).
  virtual CaptureLoader::Status step(std::size_t maxPackets,
                                     const CaptureLoader::Each& each = {}) = 0;
  [[nodiscard]] virtual const CaptureError& error() const = 0;
  [[nodiscard]] virtual double progress() const = 0;  // 0 to 1
  [[nodiscard]] virtual std::uint64_t frames() const = 0;
  [[nodiscard]] virtual std::uint64_t dropped() const = 0;
  // Frames that could not be read, summed up by kind, once loading is done.
  [[nodiscard]] virtual std::vector<std::string> problems() const = 0;
};

struct CaptureOpenOptions {
  std::vector<std::uint16_t> ports;  // TCP ports whose connections are QARNO whatever they hold
};

// `file` must outlive the source. Never fails here: a file that cannot be read gives a source
// whose first step fails with the reason.
[[nodiscard]] std::unique_ptr<CaptureSource> OpenCapture(ByteView file, PacketLog& log,
                                                         const CaptureOpenOptions& options);

// False where this build shows QarnoLog's own files only (Windows).
[[nodiscard]] bool NetworkCapturesSupported();

}  // namespace qarnolog
