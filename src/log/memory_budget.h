// The library's memory limit and the process-wide eviction of the oldest packets.
//
// Every packet store takes its memory from the operating system in blocks and reserves each
// block here first. When a reservation would go over the limit, the budget asks the stores
// (whichever window holds them) to give up their oldest segment of packets, oldest first across
// the whole process, until it fits. Only a reservation larger than the limit itself fails.
//
// Threads: reserve() and the registry are used on the host's thread only. release() may run on
// any thread: a segment that a worker still reads is freed by the worker when it lets go of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarnolog {

// A store that can give memory back: its oldest segment, by the budget's sequence numbers.
class EvictableStore {
 public:
  virtual ~EvictableStore() = default;
  // The sequence number of the oldest segment still held, or none when it holds none.
  [[nodiscard]] virtual std::optional<std::uint64_t> oldestSegment() const = 0;
  // Lets the oldest segment go (its packets leave memory).
  virtual void evictOldestSegment() = 0;
};

class MemoryBudget {
 public:
  static constexpr std::uint64_t kUnlimited = 0;

  explicit MemoryBudget(std::uint64_t limit = kUnlimited) : m_limit(limit) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // The budget every window shares. Its limit is set once, at the first window.
  static MemoryBudget& process();

  [[nodiscard]] std::uint64_t limit() const { return m_limit.load(std::memory_order_relaxed); }
  void setLimit(std::uint64_t limit) { m_limit.store(limit, std::memory_order_relaxed); }
  [[nodiscard]] std::uint64_t used() const { return m_used.load(std::memory_order_relaxed); }
  // Packets that left memory to keep the limit, over all stores.
  [[nodiscard]] std::uint64_t evictedPackets() const { return m_evicted; }
  void countEvicted(std::uint64_t packets) { m_evicted += packets; }

  // Reserves `bytes`, evicting the oldest segments of any store (the caller's own included)
  // until they fit. False only when they cannot fit even with every store empty.
  [[nodiscard]] bool reserve(std::uint64_t bytes);
  // Gives back what a reservation took. Any thread.
  void release(std::uint64_t bytes) { m_used.fetch_sub(bytes, std::memory_order_relaxed); }
  // Takes `bytes` without evicting (bookkeeping whose memory is already in use).
  void charge(std::uint64_t bytes) { m_used.fetch_add(bytes, std::memory_order_relaxed); }

  // Stores that can be asked to give memory back.
  void enroll(EvictableStore& store);
  void withdraw(EvictableStore& store);
  // A sequence number for a new segment: later segments get larger ones.
  [[nodiscard]] std::uint64_t nextSequence() { return m_sequence++; }

 private:
  std::atomic<std::uint64_t> m_limit;
  std::atomic<std::uint64_t> m_used{0};
  std::uint64_t m_evicted = 0;
  std::uint64_t m_sequence = 0;
  std::vector<EvictableStore*> m_stores;
};

// Parses a limit as the environment gives it: "512M" (MiB), "4G" (GiB), or "0" for none.
// Letter case is ignored; none when the text is anything else or overflows.
[[nodiscard]] std::optional<std::uint64_t> ParseMemoryLimit(std::string_view text);

// The default limit: the smallest of a quarter of the machine's physical memory, the process's
// control-group limit where there is one, and a quarter of the address space of a 32-bit
// process. kUnlimited when none of them is known.
[[nodiscard]] std::uint64_t DefaultMemoryLimit();

// The limit for this process: QARNOLOG_MEMORY_LIMIT when it is set and valid, else the default.
// An invalid value is reported in one line on `warning` ("" when none).
[[nodiscard]] std::uint64_t MemoryLimitFromEnvironment(const char* value, std::string& warning);

// Whole pages from the operating system, and back (the platform's file provides them). Null
// when the system has none to give.
[[nodiscard]] void* AllocatePages(std::size_t bytes);
void FreePages(void* pages, std::size_t bytes);
// The page size blocks are rounded to.
[[nodiscard]] std::size_t PageSize();
// What the system tells of memory: physical memory, the control group's limit, the address
// space of this process; none where it does not say.
[[nodiscard]] std::optional<std::uint64_t> PhysicalMemoryBytes();
[[nodiscard]] std::optional<std::uint64_t> ControlGroupLimitBytes();
[[nodiscard]] std::optional<std::uint64_t> AddressSpaceBytes();

}  // namespace qarnolog
