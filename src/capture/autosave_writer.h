// The thread that writes autosave's files. The host hands it buffers of whole pcapng blocks,
// each marked with the file of the series it belongs to; the thread writes them in order and
// opens the next file when a buffer belongs to it. The host never waits on the disk: handing a
// buffer over takes a lock for as long as a queue push. At the first failure the thread stops,
// drops what is queued and keeps the reason until the host asks for it.
//
// The thread shares its state with the writer object, so that a host that stops waiting for a
// stalled disk can leave the thread behind: it ends by itself after its current write.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "wire/bytes.h"

namespace qarnolog {

// Whole blocks for one file of the series.
struct AutosaveChunk {
  ByteString bytes;
  std::uint32_t file = 0;     // 0: the first file; n: its n-th continuation
  std::uint64_t packets = 0;  // packet blocks among the bytes
};

// Told of every change in the bytes that wait to be written (see AutosaveWriter::charge).
using AutosaveMemoryHook = std::function<void(std::int64_t delta)>;

class AutosaveWriter {
 public:
  AutosaveWriter() = default;
  ~AutosaveWriter() { stop(std::chrono::milliseconds::zero()); }
  AutosaveWriter(const AutosaveWriter&) = delete;
  AutosaveWriter& operator=(const AutosaveWriter&) = delete;

  // Creates the first file on the calling thread, so that a file that cannot be made is known
  // at once, then starts the thread. False with the reason in `error`. `hook` may be empty.
  bool start(const std::string& firstPath, AutosaveMemoryHook hook, std::string& error);

  // Counts `bytes` as waiting to be written from now on (the host's buffer counts), and tells
  // the hook +bytes on the calling thread. The bytes leave the count when the thread has
  // written them, with -bytes told to the hook on the writer's thread, or when they are dropped
  // after a failure or a stop that gave up, on whichever thread drops them.
  void charge(std::uint64_t bytes);

  // Queues a chunk whose bytes were charged. After a failure or a stop the chunk is dropped:
  // its bytes leave the count and its packets count as lost.
  void push(AutosaveChunk chunk);

  // Writes everything queued and ends the thread. When the queue is not written within `wait`,
  // the rest is dropped (its packets count as lost) and the thread is left to end after its
  // current write. Does nothing when the thread is not running.
  void stop(std::chrono::milliseconds wait);

  // Waits until every chunk pushed so far is written or dropped, at most `wait`; true when so.
  bool waitWritten(std::chrono::milliseconds wait);

  // For tests: while paused, the thread takes no chunk from the queue.
  void setPaused(bool paused);

  [[nodiscard]] bool running() const { return m_thread.joinable(); }
  // True once a write or the creation of a file failed; the reason is in failure().
  [[nodiscard]] bool failed() const;
  [[nodiscard]] std::string failure() const;
  [[nodiscard]] std::uint64_t queuedBytes() const;
  // Packets of chunks that were dropped, or whose write failed.
  [[nodiscard]] std::uint64_t lostPackets() const;
  // The files opened so far, the first one first; the last one is being written.
  [[nodiscard]] std::vector<std::string> paths() const;

 private:
  struct State;
  static void run(const std::shared_ptr<State>& state);

  std::shared_ptr<State> m_state;
  std::thread m_thread;
};

}  // namespace qarnolog
