// Opening capture files with network captures read (builds with libpcap).
#include "netimport/capture_import.h"
#include "netimport/capture_source.h"

namespace qarnolog {

namespace {

// Passes every CaptureSource call straight to a net::CaptureImporter, which reads both pcap and
// pcapng files.
class ImportSource final : public CaptureSource {
 public:
  // Only the ports option is passed on; the importer's other options keep their defaults.
  ImportSource(ByteView file, PacketLog& log, const CaptureOpenOptions& options)
      : m_importer(file, log, net::NetImportOptions{options.ports}) {}
  CaptureLoader::Status step(std::size_t maxPackets, const CaptureLoader::Each& each) override {
    return m_importer.step(maxPackets, each);
  }
  const CaptureError& error() const override { return m_importer.error(); }
  double progress() const override { return m_importer.progress(); }
  std::uint64_t frames() const override { return m_importer.frames(); }
  std::uint64_t dropped() const override { return m_importer.dropped(); }
  std::vector<std::string> problems() const override { return m_importer.problems(); }

 private:
  net::CaptureImporter m_importer;
};

}  // namespace

// Always returns a source; a file that cannot be read fails at the first step instead.
std::unique_ptr<CaptureSource> OpenCapture(ByteView file, PacketLog& log,
                                           const CaptureOpenOptions& options) {
  return std::make_unique<ImportSource>(file, log, options);
}

bool NetworkCapturesSupported() {
  return true;
}

}  // namespace qarnolog
