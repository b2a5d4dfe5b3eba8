// A field filter run over the stored packets of one connection, on worker threads.
//
//   FilterRun run(filter, store.snapshot(first, end), extType, candidates);
//   ...each turn of the host's event loop:
//   run.takeReady(rows, budget);   // the passing records decided so far, in order
//   if (run.done()) ...
//
// The records are cut into blocks of kBlockRecords; workers take blocks in ascending order and
// test them, each with its own FilterScratch. The host's thread takes the passing records of the
// blocks decided so far, in order, and never waits for a worker. Destroying the run cancels it:
// the workers stop after their current block and are joined. The snapshot keeps every record
// the run reads in memory, whatever leaves the store meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "filter/field_filter.h"
#include "log/packet_store.h"

namespace qarnolog {

// One stored record as the filter reads it; `texts` holds the widened Latin-1 texts.
[[nodiscard]] FilterPacket StoredFilterPacket(const TIntLogData& record, RecordIndex index,
                                              std::uint16_t extType,
                                              std::array<std::u16string, 4>& texts);

class FilterRun {
 public:
  static constexpr std::size_t kBlockRecords = 1024;

  // Tests the snapshot's records, or only `candidates` (ascending, within the snapshot) when
  // given, with `threads` workers (0: one per processor).
  FilterRun(std::shared_ptr<const FieldFilter> filter, StoreSnapshot snapshot,
            std::uint16_t extType, std::vector<RecordIndex> candidates = {}, bool allRecords = true,
            unsigned threads = 0);
  ~FilterRun();
  FilterRun(const FilterRun&) = delete;
  FilterRun& operator=(const FilterRun&) = delete;

  // Appends to `rows` the passing records of the blocks decided since the last call, in
  // ascending order, at most `maxBlocks` blocks. Returns how many blocks it took.
  std::size_t takeReady(std::vector<RecordIndex>& rows, std::size_t maxBlocks = SIZE_MAX);
  // True when every block was taken.
  [[nodiscard]] bool done() const { return m_taken == m_blocks; }
  // The share of the records decided, 0 to 1.
  [[nodiscard]] double progress() const;

 private:
  struct Block {
    std::vector<RecordIndex> passed;
    std::atomic<bool> ready{false};
  };
  void work();
  [[nodiscard]] RecordIndex recordOf(std::size_t position) const {
    return m_allRecords ? m_snapshot.begin() + position : m_candidates[position];
  }

  std::shared_ptr<const FieldFilter> m_filter;
  StoreSnapshot m_snapshot;
  std::uint16_t m_extType;
  std::vector<RecordIndex> m_candidates;
  bool m_allRecords;
  std::size_t m_count = 0;   // records to test
  std::size_t m_blocks = 0;  // blocks of them
  std::unique_ptr<Block[]> m_results;
  std::atomic<std::size_t> m_nextBlock{0};
  std::atomic<std::size_t> m_decided{0};
  std::atomic<bool> m_cancel{false};
  std::size_t m_taken = 0;  // blocks handed to the host
  std::vector<std::thread> m_workers;
};

}  // namespace qarnolog
