// Fuzzes the capture import with any bytes as a file. The first byte picks the way in: a whole
// file (pcap or pcapng, as its magic says), or frames of one link type fed straight to the
// network import, each frame prefixed by a 2-byte length. Checks what the import promises: it
// ends, a failure says why, every row stored belongs to a tab of the log and holds at most what
// a BEX may, no undecided bytes stay held, and loading again gives the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::abort
#include <vector>

#include "netimport/bex_cutter.h"
#include "netimport/capture_import.h"
#include "netimport/link_layer.h"
#include "netimport/net_import.h"

namespace {

using namespace qarnolog;

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::uint32_t kLinkTypes[] = {net::kLinkNull, net::kLinkEthernet, net::kLinkRaw,
                                        net::kLinkLoop, net::kLinkLinuxSll, net::kLinkIpv4,
                                        net::kLinkIpv6, net::kLinkLinuxSll2};

std::vector<std::size_t> LoadFile(ByteView file) {
  PacketLog log;
  net::NetImportOptions options;
  options.ports = {5190};
  net::CaptureImporter importer(file, log, options);
  std::vector<std::size_t> sizes;
  CaptureLoader::Status status = CaptureLoader::Status::More;
  std::size_t steps = 0;
  while (status == CaptureLoader::Status::More) {
    status = importer.step(64, [&](const CaptureLoader::Stored& s) {
      check(log.indexOf(*s.connection) >= 0);
      check(s.record < s.connection->store().size());
      check(s.packet->bytes.size() <= net::BexCutter::kMaxBex);
      sizes.push_back(s.packet->bytes.size());
    });
    check(++steps <= file.size() + 2);  // each step reads at least one record or ends
  }
  check(status == CaptureLoader::Status::Done || !importer.error().message.empty());
  check(importer.progress() == 1.0);
  return sizes;
}

void FeedFrames(std::uint32_t linkType, ByteView rest) {
  PacketLog log;
  net::NetworkImport import(log, {});
  std::uint64_t frame = 0;
  std::size_t rows = 0;
  import.setEach([&](const net::NetworkImport::Row& r) {
    check(r.bytes.size() <= net::BexCutter::kMaxBex);
  check(r.direction <= 1);
  ++rows;
});
while (rest.size() >= 2) {
  const std::size_t length = std::size_t(rest[0] << 8 | rest[1]);
  rest = rest.subspan(2);
  const ByteView frameBytes = rest.first(std::min(length, rest.size()));
  rest = rest.subspan(frameBytes.size());
  ++frame;
  import.feed(linkType, std::int64_t(frame), frameBytes, frame);
}
import.finish();
std::size_t stored = 0;
for (std::size_t i = 0; i < log.count(); ++i) stored += log.connection(i).store().size();
check(stored == rows);
}  // namespace

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ByteView rest(data + 1, size - 1);
  const std::uint8_t selector = data[0];
  if (selector < 0x80) {
    const std::vector<std::size_t> first = LoadFile(rest);
    check(LoadFile(rest) == first);
  } else {
    FeedFrames(kLinkTypes[selector % std::size(kLinkTypes)], rest);
  }
  return 0;
}
