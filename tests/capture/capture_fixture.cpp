// The oracle tests' helper. `write FILE NAME` writes the fixture capture NAME (a or b);
// `tshark NAME` prints what tshark must show of it (interface id, direction flags, comment, one
// tab-separated line per packet); `dump FILE` prints what our reader makes of any file, one line
// per connection and per packet, then "end" or the error (exit status 2).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "capture/capture_notes.h"
#include "capture/escaped_text.h"
#include "capture/mapped_file.h"
#include "capture/pcapng_layout.h"
#include "capture/pcapng_reader.h"
#include "capture/pcapng_writer.h"

namespace {

using namespace qarnolog;

// One packet as the tests write it and expect it back. interfaceId picks the entry of the
// fixture's connections, and texts are the four column texts.
struct FixturePacket {
  std::uint32_t interfaceId;
  std::int64_t timeUs;
  std::uint8_t direction;
  ByteString bytes;
  std::array<std::u16string, 4> texts;
};

struct Fixture {
  std::vector<CaptureConnection> connections;
  std::vector<FixturePacket> packets;
};

constexpr std::int64_t kStart = 1700000000000000;  // 2023-11-14 22:13:20 UTC
// A packet longer than Wireshark's tools take; written cut to kPortableSnapLength.
constexpr std::size_t kBigPacket = 300000;

// Titles and widths are the same for every connection, so connections differ only in caption, id
// and closed state.
CaptureConnection Connection(std::u16string caption, std::uint32_t id, bool closed) {
  CaptureConnection c;
  c.hasMetadata = true;
  c.caption = std::move(caption);
  c.connId = id;
  c.titles = {u"Peer", u"Seq", u"Type", u"Note"};
  c.widths = {120, 60, 240, 100};
  c.closed = closed;
  return c;
}

// A BEX: the 17-byte header (id, sequence, type, sub-type, request id, data length) and data.
ByteString Bex(std::uint16_t type, std::uint16_t sub, std::size_t dataLength) {
  // Byte 0 is the id; sequence 1 is at bytes 1-4; type and sub are big-endian at 5-6 and 7-8;
  // request id 7 is at 9-12; the length is at 13-16, where only its lowest byte is set. Bex(4, 6,
  // 3) is 17 + 3 = 20 bytes.
  ByteString b = {0x2A,
                  0,
                  0,
                  0,
                  1,
                  std::uint8_t(type >> 8),
                  std::uint8_t(type),
                  std::uint8_t(sub >> 8),
                  std::uint8_t(sub),
                  0,
                  0,
                  0,
                  7,
                  0,
                  0,
                  0,
                  std::uint8_t(dataLength)};
  // The data cycles through 'a' to 'z', so Bex(1, 2, 40) wraps back to 'a' after 26 bytes.
  for (std::size_t i = 0; i < dataLength; ++i) b.push_back(std::uint8_t('a' + i % 26));
  return b;
}

// An unknown name returns a fixture with no connections, which Write and Tshark report with status
// 1.
Fixture MakeFixture(const std::string& name) {
  Fixture f;
  if (name == "a") {
    // The second caption ends in a lone surrogate, and fixture "a" uses interfaces 0 and 1,
    // directions 0, 1, 7 and 255, and a packet with no bytes.
    f.connections = {Connection(u"Server \u263A", 17, false), Connection(u"tab\xD800", 18, true)};
    f.packets = {
        {0,                                                      kStart + 1, 0,       Bex(4, 6,                                    3), {u"alice", u"", u"QARNO_BEX_IM_CLI_MESSAGE", u"note"}},
        {1,
         kStart + 3,
         1,                  Bex(4,                                                                         7,                                                                                                                        0),
         {u"\u041F\u0440\u0438\u0432\u0435\u0442", u"say \"hi\"", u"C:\\x", u"a\nb"}},
        {0,                                                     kStart + 5,                                                             7, Bex(1,      2,                                          40), {u"\U0001F600", u"\xD800", u"", u""}},
        {1,                                                     kStart + 7,255,    {}, {u"", u"", u"", u""}},
    };
  } else if (name == "edge") {
    // What other tools may choke on: a packet cut to the length they take, times before 1970
    // and far in the future, texts with every kind of escape.
    f.connections = {Connection(std::u16string(u"nul\0", 4), 0, true)};
    // The caption above is built with length 4, so its NUL is kept. These packets have times
    // kStart, -1 and INT64_MAX; the last is a single zero byte, shorter than a header.
    f.packets = {
        {0,                        kStart, 1,     Bex(3, 3,                 200), {u"big", u"", u"", u""}},
        {0, -1,       0,            Bex(3,               4,                         0), {u"before 1970", u"", u"", u""}},
        {0,                       INT64_MAX,                           2, Bex(3,5,0), {u"far future", u"", u"", u""}},
        {0,                       kStart,3,  {0},              {u"\"\\\n\r\t\x01\x7F\x85", u"\xDBFF", u"\U0001F600", u"\u0416"}                },
    };
    // Bytes past the 217 that Bex(3, 3, 200) made are filled with 0x55 up to kBigPacket, while the
    // header's length field still says 200.
    f.packets[0].bytes.resize(kBigPacket, 0x55);
  } else if (name == "b") {
    f.connections = {Connection(u"Peer B", 5, false)};
    f.packets = {
        {0, kStart + 2, 0, Bex(2, 1, 1), {u"bob", u"1", u"", u"\t"}},
        {0, kStart + 6, 2, Bex(2, 2, 2), {u"bob", u"2", u"", u""}  },
    };
  }
  return f;
}

std::string Escaped(std::u16string_view text) {
  ByteString out;
  AppendEscaped(out, text, SIZE_MAX);
  // Copies the escaped bytes into a std::string so they can go to a stream.
  return {out.begin(), out.end()};
}

int Write(const std::string& path, const std::string& name) {
  const Fixture f = MakeFixture(name);
  // Stops before writing any file when the name is unknown.
  if (f.connections.empty()) return 1;
  ByteString file;
  AppendCaptureHeader(file, "fixture " + name, f.connections);
  for (const FixturePacket& p : f.packets) {
    PacketToWrite w;
    w.timeUs = p.timeUs;
    w.direction = p.direction;
    w.bytes = p.bytes;
    for (std::size_t i = 0; i < 4; ++i) w.texts[i] = p.texts[i];
    // Each packet is cut to kPortableSnapLength, so the kBigPacket packet is stored shorter.
    AppendPacket(file, p.interfaceId, w, pcapng::kPortableSnapLength);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  // `out` is false when opening the file or the write failed.
  return out ? 0 : 1;
}

int Tshark(const std::string& name) {
  const Fixture f = MakeFixture(name);
  for (const FixturePacket& p : f.packets) {
    ByteString comment;
    std::array<std::u16string_view, 4> texts;
    for (std::size_t i = 0; i < 4; ++i) texts[i] = p.texts[i];
    // Each packet's comment comes from AppendPacketComment with the option size limit.
    AppendPacketComment(comment, texts, p.direction, pcapng::kMaxOptionValueSize);
    // The flags column is 0x00000001 for direction 0 and 0x00000002 for any other, so 1, 2, 3, 7
    // and 255 all print 2.
    std::printf("%u\t0x%08x\t%s\n", p.interfaceId, p.direction == 0 ? 1 : 2,
                std::string(comment.begin(), comment.end()).c_str());
  }
  return f.connections.empty() ? 1 : 0;
}

int Dump(const std::string& path) {
  MappedFile file;
  std::string error;
  if (!file.open(path, error)) {
    std::cerr << path << ": " << error << '\n';
    return 1;
  }
  PcapngReader reader(file.bytes());
  CapturePacket p;
  std::size_t shown = 0;
  // `shown` counts the connections already printed, so each connection is printed once, as soon as
  // the reader has it, before the first packet that follows.
  auto showConnections = [&] {
    for (; shown < reader.connections().size(); ++shown) {
      const CaptureConnection& c = reader.connections()[shown];
      std::cout << "connection " << shown << " section=" << c.section << " link=" << c.linkType
                << " meta=" << c.hasMetadata << " id=" << c.connId << " closed=" << c.closed
                << " caption=\"" << Escaped(c.caption) << "\" titles=\"" << Escaped(c.titles[0])
                << "|" << Escaped(c.titles[1]) << "|" << Escaped(c.titles[2]) << "|"
                << Escaped(c.titles[3]) << "\" widths=" << c.widths[0] << "," << c.widths[1] << ","
                << c.widths[2] << "," << c.widths[3] << '\n';
    }
  };
  PcapngReader::Result result;
  // Reading stops at the first result that is not a packet: the end of the file or an error.
  while ((result = reader.next(p)) == PcapngReader::Result::Packet) {
    showConnections();
    std::cout << "packet conn=" << p.connection << " time=" << p.timeUs
              << " dir=" << int(p.direction) << " len=" << p.bytes.size() << " texts=" << p.hasTexts
              << " \"" << Escaped(p.texts[0]) << "|" << Escaped(p.texts[1]) << "|"
              << Escaped(p.texts[2]) << "|" << Escaped(p.texts[3]) << "\"\n";
  }
  // Prints connections that no packet follows, such as those of a file without packets.
  showConnections();
  std::cout << "sections " << reader.sectionCount() << '\n';
  if (result == PcapngReader::Result::End) {
    std::cout << "end\n";
    return 0;
  }
  // A read error exits with 2, set apart from 1, which means the file could not be opened.
  std::cout << "error at " << reader.error().offset << ": " << reader.error().message << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is left out, so the counts are of arguments only.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2]);
  if (args.size() == 2 && args[0] == "tshark") return Tshark(args[1]);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  std::cerr << "usage: capture_fixture write FILE a|b|edge | tshark a|b|edge | dump FILE\n";
  return 1;
}
