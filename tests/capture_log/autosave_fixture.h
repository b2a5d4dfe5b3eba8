// What the autosave tests share: a directory of each test's own, a file read whole, a
// connection's description, packets made without a store, and a memory budget that autosave
// charges from two threads.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "capture/autosave.h"
#include "log/packet_log.h"

namespace qarnolog::test {

namespace fs = std::filesystem;

// 2016-12-24 09:05:07.042001 UTC.
inline constexpr std::int64_t kTime = 1482570307042001;
// Long enough for any writer that is not held back; the tests that pass never wait so long.
inline constexpr std::chrono::milliseconds kWriteWait{20'000};

inline ByteString ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty directory of the test's own.
inline fs::path TestDirectory() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(testing::TempDir()) /
                       (std::string("autosave_") + info->test_suite_name() + "_" + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline ConnectionInfo Info(std::uint32_t connId, std::u16string_view caption) {
  ConnectionInfo info;
  info.connId = connId;
  info.caption = caption;
  info.titles = {u"Peer", u"", u"Type", u"Note"};
  info.widths = {1, 2, 3, 4};
  return info;
}

// A packet as the window hands it over: its bytes and texts are views of the caller's.
inline PacketToWrite Packet(std::int64_t timeUs, ByteView bytes, std::u16string_view text = {}) {
  PacketToWrite packet;
  packet.timeUs = timeUs;
  packet.bytes = bytes;
  packet.texts[0] = text;
  return packet;
}

// The bytes autosave says wait to be written, as its memory hook tells them.
struct Budget {
  std::atomic<std::int64_t> bytes{0};
  AutosaveMemoryHook hook() {
    return [this](std::int64_t delta) { bytes.fetch_add(delta); };
  }
};

}  // namespace qarnolog::test
