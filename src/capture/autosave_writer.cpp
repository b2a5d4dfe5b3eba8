// Autosave's writer thread: a queue of chunks under one mutex, written outside the lock.
#include "capture/autosave_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>  // std::bad_alloc
#include <system_error>

#include "capture/autosave_name.h"
#include "capture/output_file.h"

namespace qarnolog {

struct AutosaveWriter::State {
  mutable std::mutex mutex;
  std::condition_variable wake;  // to the thread: a chunk came, the host stops, a pause ended
  std::condition_variable idle;  // to the host: the queue was written, or the thread ended
  std::deque<AutosaveChunk> chunks;
  bool writing = false;               // the thread holds a chunk outside the queue
  std::uint64_t inFlight = 0;         // its bytes
  std::uint64_t inFlightPackets = 0;  // and its packets
  bool stopping = false;              // write what is queued, then end
  bool abandoned = false;             // the host stopped waiting: end after the current write
  bool paused = false;
  bool ended = false;
  std::string failure;
  std::vector<std::string> paths;
  AutosaveMemoryHook hook;  // emptied when the host gives up on the thread

  std::atomic<bool> failed{false};
  std::atomic<std::uint64_t> queued{0};
  std::atomic<std::uint64_t> lost{0};

  // The thread's own once it runs.
  OutputFile file;
  std::string firstPath;
  std::uint32_t fileIndex = 0;

  // With the mutex held: bytes leave the count.
  void release(std::uint64_t bytes) {
    queued.fetch_sub(bytes);
    if (hook) hook(-std::int64_t(bytes));
  }
  // Writes the queue until the host stops or a write fails.
  void writeAll();
  // With the mutex held: the writer has failed; what it holds and the queue are dropped.
  void fail(std::string reason);
  // With the mutex held: the queue is dropped, its packets lost.
  void dropQueued() {
    for (const AutosaveChunk& chunk : chunks) {
      release(chunk.bytes.size());
      lost.fetch_add(chunk.packets);
    }
    chunks.clear();
  }
};

namespace {

// Writes a chunk to its file, opening the file first when the chunk begins a new one. False
// with the reason when the file could not be made or could not take the bytes.
bool WriteChunk(OutputFile& file, std::uint32_t& fileIndex, const std::string& firstPath,
                const AutosaveChunk& chunk, std::string& openedPath, std::string& error) {
  if (chunk.file != fileIndex) {
    file.close();
    const std::string path = AutosaveContinuationName(firstPath, chunk.file);
    std::string reason;
    if (!file.open(path, reason)) {
      error = "could not create " + path + ": " + reason;
      return false;
    }
    fileIndex = chunk.file;
    openedPath = path;
  }
  return file.write(chunk.bytes, error);
}

}  // namespace

bool AutosaveWriter::start(const std::string& firstPath, AutosaveMemoryHook hook,
                           std::string& error) {
  stop(std::chrono::milliseconds::zero());
  auto state = std::make_shared<State>();
  if (!state->file.open(firstPath, error)) return false;
  state->firstPath = firstPath;
  state->paths.push_back(firstPath);
  state->hook = std::move(hook);
  try {
    m_thread = std::thread([state] { run(state); });
  } catch (const std::system_error& e) {
    error = std::string("no thread to write with: ") + e.what();
    return false;
  }
  m_state = std::move(state);
  return true;
}

void AutosaveWriter::charge(std::uint64_t bytes) {
  if (!m_state || bytes == 0) return;
  m_state->queued.fetch_add(bytes);
  // Only this thread ever changes the hook, so reading it without the lock is safe.
  if (m_state->hook) m_state->hook(std::int64_t(bytes));
}

void AutosaveWriter::push(AutosaveChunk chunk) {
  if (!m_state) return;
  State& s = *m_state;
  std::lock_guard lock(s.mutex);
  try {
    s.chunks.push_back(std::move(chunk));
  } catch (const std::bad_alloc&) {
    // The queue could not grow; the chunk, untouched, is dropped like one after a failure.
    s.release(chunk.bytes.size());
    s.lost.fetch_add(chunk.packets);
    return;
  }
  if (s.ended || s.abandoned || s.failed.load()) {
    s.dropQueued();
    return;
  }
  s.wake.notify_one();
}

void AutosaveWriter::State::writeAll() {
  for (;;) {
    AutosaveChunk chunk;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return abandoned || (!paused && (!chunks.empty() || stopping)); });
      if (abandoned || chunks.empty()) return;
      chunk = std::move(chunks.front());
      chunks.pop_front();
      writing = true;
      inFlight = chunk.bytes.size();
      inFlightPackets = chunk.packets;
    }
    std::string openedPath;
    std::string error;
    const bool written = WriteChunk(file, fileIndex, firstPath, chunk, openedPath, error);
    std::lock_guard lock(mutex);
    if (!written) {
      fail(std::move(error));
      return;
    }
    writing = false;
    release(inFlight);
    if (!openedPath.empty()) paths.push_back(std::move(openedPath));
    if (chunks.empty()) idle.notify_all();
  }
}

void AutosaveWriter::State::fail(std::string reason) {
  if (writing) {
    writing = false;
    release(inFlight);
    lost.fetch_add(inFlightPackets);
  }
  dropQueued();
  failure = std::move(reason);
  failed.store(true);
}

void AutosaveWriter::run(const std::shared_ptr<State>& state) {
  State& s = *state;
  try {
    s.writeAll();
  } catch (const std::exception& e) {
    // Memory ran out for a file name or a message: the writer stops as after a failed write.
    std::lock_guard lock(s.mutex);
    try {
      s.fail(e.what());
    } catch (const std::exception&) {
      s.failed.store(true);
    }
  }
  // Closing may take as long as a write: the host must not wait for it on the lock.
  s.file.close();
  std::lock_guard lock(s.mutex);
  s.dropQueued();
  s.ended = true;
  s.idle.notify_all();
}

void AutosaveWriter::stop(std::chrono::milliseconds wait) {
  if (!m_thread.joinable()) return;
  State& s = *m_state;
  bool ended = false;
  {
    std::unique_lock lock(s.mutex);
    s.stopping = true;
    s.wake.notify_all();
    ended = s.idle.wait_for(lock, wait, [&] { return s.ended; });
    if (!ended) {
      // The thread may be stuck in a write: what it holds leaves the hook's count now, and
      // the hook, whose owner may be gone soon, is never called again.
      s.abandoned = true;
      s.dropQueued();
      if (s.writing && s.hook) s.hook(-std::int64_t(s.inFlight));
      s.hook = nullptr;
      s.wake.notify_all();
    }
  }
  if (ended) {
    m_thread.join();
  } else {
    m_thread.detach();
  }
}

bool AutosaveWriter::waitWritten(std::chrono::milliseconds wait) {
  if (!m_state) return true;
  State& s = *m_state;
  std::unique_lock lock(s.mutex);
  return s.idle.wait_for(lock, wait, [&] { return s.ended || (s.chunks.empty() && !s.writing); });
}

void AutosaveWriter::setPaused(bool paused) {
  if (!m_state) return;
  std::lock_guard lock(m_state->mutex);
  m_state->paused = paused;
  m_state->wake.notify_all();
}

bool AutosaveWriter::failed() const {
  return m_state && m_state->failed.load();
}

std::string AutosaveWriter::failure() const {
  if (!m_state) return {};
  std::lock_guard lock(m_state->mutex);
  return m_state->failure;
}

std::uint64_t AutosaveWriter::queuedBytes() const {
  return m_state ? m_state->queued.load() : 0;
}

std::uint64_t AutosaveWriter::lostPackets() const {
  return m_state ? m_state->lost.load() : 0;
}

std::vector<std::string> AutosaveWriter::paths() const {
  if (!m_state) return {};
  std::lock_guard lock(m_state->mutex);
  return m_state->paths;
}

}  // namespace qarnolog
