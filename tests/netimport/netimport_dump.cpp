// Prints what the network import makes of a capture file, one row per line, for the tests that
// compare it with what was sent:
//   <connection id> TAB <caption> TAB <direction> TAB <whole|part> TAB <hex> TAB <note>
// then "closed <connection id>" for each closed tab and "problem: ..." lines. Exit status 2
// when the file could not be read to its end (the rows before the fault are printed).
//   netimport_dump FILE [--port N]...
#include <cstdio>
#include <iostream>
#include <string>

#include "capture/mapped_file.h"
#include "netimport/capture_source.h"

int main(int argc, char** argv) {
  using namespace qarnolog;
  if (argc < 2) {
    std::cerr << "usage: netimport_dump FILE [--port N]...\n";
    return 2;
  }
  CaptureOpenOptions options;
  for (int i = 2; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--port")
      options.ports.push_back(std::uint16_t(std::stoi(argv[i + 1])));
  MappedFile file;
  std::string error;
  if (!file.open(argv[1], error)) {
    std::cerr << error << '\n';
    return 2;
  }
  PacketLog log;
  const auto source = OpenCapture(file.bytes(), log, options);
  const auto each = [](const CaptureLoader::Stored& s) {
    std::string hex;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const std::uint8_t b : s.packet->bytes) {
      hex += kDigits[b >> 4];
      hex += kDigits[b & 15];
    }
    const bool whole = s.connection->store().parsed(s.record);
    std::string note(s.packet->texts[3].begin(), s.packet->texts[3].end());
    std::string caption(s.connection->caption().begin(), s.connection->caption().end());
    std::cout << s.connection->ConnId() << '\t' << caption << '\t' << int(s.packet->direction)
              << '\t' << (whole ? "whole" : "part") << '\t' << hex << '\t' << note << '\n';
  };
  CaptureLoader::Status status = CaptureLoader::Status::More;
  while (status == CaptureLoader::Status::More) status = source->step(1000, each);
  for (std::size_t i = 0; i < log.count(); ++i)
    if (log.connection(i).Closed()) std::cout << "closed " << log.connection(i).ConnId() << '\n';
  for (const std::string& p : source->problems()) std::cout << "problem: " << p << '\n';
  if (status == CaptureLoader::Status::Failed) {
    std::cout << "error: " << source->error().message << '\n';
    return 2;
  }
  return 0;
}
