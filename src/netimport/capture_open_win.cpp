// Opening capture files where network captures are not read (Windows builds, which leave
// libpcap out): QarnoLog's own pcapng files load as before; a classic pcap file is refused
// with a clear message.
#include <algorithm>  // std::equal
#include <string>

#include "netimport/capture_source.h"

namespace qarnolog {

namespace {

class FileOnlySource final : public CaptureSource {
 public:
  FileOnlySource(ByteView file, PacketLog& log) : m_loader(file, log) {
    static constexpr std::uint8_t kMagics[][4] = {
        {0xA1, 0xB2, 0xC3, 0xD4},
        {0xD4, 0xC3, 0xB2, 0xA1},
        {0xA1, 0xB2, 0x3C, 0x4D},
        {0x4D, 0x3C, 0xB2, 0xA1}
    };
    for (const auto& magic : kMagics)
      if (file.size() >= 4 && std::equal(magic, magic + 4, file.begin())) m_refused = true;
    if (m_refused)
      m_error = {0, "network captures (pcap files) are not supported on this platform"};
  }
  CaptureLoader::Status step(std::size_t maxPackets, const CaptureLoader::Each& each) override {
    if (m_refused) return CaptureLoader::Status::Failed;
    return m_loader.step(maxPackets, each);
  }
  const CaptureError& error() const override { return m_refused ? m_error : m_loader.error(); }
  double progress() const override { return m_refused ? 1.0 : m_loader.progress(); }
  std::uint64_t frames() const override { return m_loader.frames(); }
  std::uint64_t dropped() const override { return m_loader.dropped(); }
  std::vector<std::string> problems() const override { return {}; }

 private:
  CaptureLoader m_loader;
  bool m_refused = false;
  CaptureError m_error;
};

}  // namespace

std::unique_ptr<CaptureSource> OpenCapture(ByteView file, PacketLog& log,
                                           const CaptureOpenOptions&) {
  return std::make_unique<FileOnlySource>(file, log);
}

bool NetworkCapturesSupported() {
  return false;
}

}  // namespace qarnolog
