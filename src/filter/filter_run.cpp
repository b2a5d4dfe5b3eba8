// Field filter runs on worker threads.
#include "filter/filter_run.h"

#include <algorithm>

namespace qarnolog {

// Builds the filter's view of one stored record. `number` is the 1-based record index and
// `direction` is the record's own, but only for parsed records; unparsed ones get 0 for both.
// `texts` is the caller's set of four buffers, one per column, handed to each column text's utf16
// call.
FilterPacket StoredFilterPacket(const TIntLogData& record, RecordIndex index, std::uint16_t extType,
                                std::array<std::u16string, 4>& texts) {
  FilterPacket packet;
  packet.bytes = record.bytes();
  packet.parsed = record.Parsed();
  packet.extType = extType;
  packet.number = packet.parsed ? index + 1 : 0;
  packet.length = record.ByteCount();
  packet.direction = packet.parsed ? record.Direction() : 0;
  for (std::size_t k = 0; k < 4; ++k) packet.texts[k] = record.colText(int(k)).utf16(texts[k]);
  return packet;
}

FilterRun::FilterRun(std::shared_ptr<const FieldFilter> filter, StoreSnapshot snapshot,
                     std::uint16_t extType, std::vector<RecordIndex> candidates, bool allRecords,
                     unsigned threads)
    : m_filter(std::move(filter)),
      m_snapshot(std::move(snapshot)),
      m_extType(extType),
      m_candidates(std::move(candidates)),
      m_allRecords(allRecords) {
  if (!m_allRecords) {
    // Only candidates the snapshot holds can be read.
    std::erase_if(m_candidates, [this](RecordIndex r) {
      // Keeps only candidates inside the snapshot's half-open range [begin, end), so recordOf
      // never asks the snapshot for a record it does not hold.
      return r < m_snapshot.begin() || r >= m_snapshot.end();
    });
  }
  m_count = m_allRecords ? std::size_t(m_snapshot.end() - m_snapshot.begin()) : m_candidates.size();
  // Rounds up, so a short final block still gets tested. For example, 2500 records give (2500 +
  // 1023) / 1024 = 3 blocks, the last holding 452 records.
  m_blocks = (m_count + kBlockRecords - 1) / kBlockRecords;
  m_results = std::make_unique<Block[]>(m_blocks);
  // With no records or no filter, no worker starts and both counters are zero, so done() is true
  // at once.
  if (m_blocks == 0 || m_filter == nullptr) {
    m_taken = m_blocks = 0;
    return;
  }
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // Never starts more workers than there are blocks, since each worker claims whole blocks.
  threads = unsigned(std::min<std::size_t>(threads, m_blocks));
  for (unsigned t = 0; t < threads; ++t) m_workers.emplace_back([this] { work(); });
}

FilterRun::~FilterRun() {
  // Set before joining: each worker checks the flag before claiming its next block, so the join
  // waits for at most the block each worker has in hand.
  m_cancel.store(true, std::memory_order_relaxed);
  for (std::thread& worker : m_workers) worker.join();
}

void FilterRun::work() {
  FilterScratch scratch;
  std::array<std::u16string, 4> texts;
  for (;;) {
    if (m_cancel.load(std::memory_order_relaxed)) return;
    // The atomic increment gives every block index to exactly one worker. Indices past m_blocks
    // tell the worker there is nothing left to claim.
    const std::size_t block = m_nextBlock.fetch_add(1, std::memory_order_relaxed);
    if (block >= m_blocks) return;
    const std::size_t begin = block * kBlockRecords;
    const std::size_t end = std::min(m_count, begin + kBlockRecords);
    Block& out = m_results[block];
    for (std::size_t position = begin; position < end; ++position) {
      const RecordIndex r = recordOf(position);
      const FilterPacket packet = StoredFilterPacket(m_snapshot.record(r), r, m_extType, texts);
      if (m_filter->matches(packet, scratch)) out.passed.push_back(r);
    }
    // The release pairs with the acquire in takeReady, so the host sees `passed` complete once it
    // sees `ready`.
    out.ready.store(true, std::memory_order_release);
    m_decided.fetch_add(end - begin, std::memory_order_relaxed);
  }
}

std::size_t FilterRun::takeReady(std::vector<RecordIndex>& rows, std::size_t maxBlocks) {
  std::size_t taken = 0;
  // Stops at the first block that is not ready, even if later ones are, which keeps the rows
  // handed over in ascending order.
  while (m_taken < m_blocks && taken < maxBlocks &&
         m_results[m_taken].ready.load(std::memory_order_acquire)) {
    std::vector<RecordIndex>& passed = m_results[m_taken].passed;
    rows.insert(rows.end(), passed.begin(), passed.end());
    // Releases the block's memory once its rows are copied out.
    passed = {};
    ++m_taken;
    ++taken;
  }
  return taken;
}

double FilterRun::progress() const {
  // An empty run counts as finished rather than dividing by zero.
  if (m_count == 0) return 1.0;
  return double(m_decided.load(std::memory_order_relaxed)) / double(m_count);
}

}  // namespace qarnolog
