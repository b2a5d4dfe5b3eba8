// Field filter runs on worker threads over a packet store: the same rows as testing each packet
// alone, in order, whatever the threads, candidates and evictions meanwhile.
#include "filter/filter_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden_packets.h"

namespace qarnolog {
namespace {

using test::GoldenRows;

// `copies` rounds of the golden rows, in a store of its own budget.
void Fill(PacketStore& store, std::size_t copies) {
  for (std::size_t i = 0; i < copies; ++i) {
    for (const test::GoldenRow& row : GoldenRows()) {
      const PacketStore::HostTexts texts = {row.texts[0], row.texts[1], row.texts[2], row.texts[3]};
      if (row.parsed) {
        store.appendParsed(row.direction, row.bytes, std::int64_t(i), texts);
      } else {
        store.appendUnparsed(row.bytes, row.direction, std::int64_t(i), texts);
      }
    }
  }
}

std::shared_ptr<const FieldFilter> Compile(const char* text) {
  FilterCompileResult compiled = CompileFilter(text);
  EXPECT_TRUE(compiled.filter) << text << ": " << compiled.error.message;
  return compiled.filter;
}

// Each record tested alone on this thread.
std::vector<RecordIndex> Expected(const PacketStore& store, const FieldFilter& filter,
                                  const std::vector<RecordIndex>& records) {
  FilterScratch scratch;
  std::array<std::u16string, 4> texts;
  std::vector<RecordIndex> out;
  for (const RecordIndex r : records)
    if (filter.matches(StoredFilterPacket(store.record(r), r, 0, texts), scratch)) out.push_back(r);
  return out;
}

std::vector<RecordIndex> RunToEnd(FilterRun& run) {
  std::vector<RecordIndex> rows;
  while (!run.done()) run.takeReady(rows, 3);
  return rows;
}

TEST(FilterRun, SameRowsAsEachPacketAloneWhateverTheThreadsAndCandidates) {
  MemoryBudget budget;
  PacketStore store(budget);
  Fill(store, 900);  // 4,500 records: several blocks
  std::vector<RecordIndex> all(store.size()), odd;
  for (RecordIndex r = 0; r < store.size(); ++r) {
    all[r] = r;
    if (r % 2 == 1) odd.push_back(r);
  }
  const char* const expressions[] = {"[Items count] > 5", "Account == \"alice\"",
                                     "number > 4000 or direction == 1", "not bex", "col1"};
  for (const char* text : expressions) {
    const auto filter = Compile(text);
    for (const unsigned threads : {1u, 2u, 3u}) {
      FilterRun whole(filter, store.snapshot(0, store.size()), 0, {}, true, threads);
      EXPECT_EQ(RunToEnd(whole), Expected(store, *filter, all)) << text << " " << threads;
      FilterRun some(filter, store.snapshot(0, store.size()), 0, odd, false, threads);
      EXPECT_EQ(RunToEnd(some), Expected(store, *filter, odd)) << text << " " << threads;
    }
  }
}

// The store evicts the segments a run is reading: the run's snapshot keeps them, so the run
// gives the rows it would have given, and their memory goes back when the run ends.
TEST(FilterRun, ReadsWhileItsRecordsAreEvicted) {
  constexpr std::uint64_t kLimit = 32u << 20;  // the golden rows hold a 100 kB message
  MemoryBudget budget(kLimit);
  PacketStore store(budget);
  Fill(store, 200);
  ASSERT_EQ(store.first(), 0u);
  const RecordIndex end = store.size();
  std::vector<RecordIndex> records(end);
  for (RecordIndex r = 0; r < end; ++r) records[r] = r;
  const auto filter = Compile("[Items count] > 5 or Account contains \"ali\"");
  const std::vector<RecordIndex> expected = Expected(store, *filter, records);
  {
    FilterRun run(filter, store.snapshot(0, end), 0, {}, true, 2);
    // Packets of plain bytes push the old ones out while the workers read.
    const ByteString filler(40000, 0x11);
    while (store.first() < end) store.appendUnparsed(filler);
    EXPECT_EQ(RunToEnd(run), expected);
    EXPECT_LE(store.memoryUsed(), kLimit);
  }
  EXPECT_LE(budget.used(), budget.limit());
}

// A run destroyed before it ends stops its workers; nothing is left running or taken twice.
TEST(FilterRun, CancelledRunStops) {
  MemoryBudget budget;
  PacketStore store(budget);
  Fill(store, 4000);
  const auto filter = Compile("[Items count] > 5");
  for (int i = 0; i < 5; ++i) {
    FilterRun run(filter, store.snapshot(0, store.size()), 0);
    std::vector<RecordIndex> rows;
    run.takeReady(rows, 1);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  }
  FilterRun empty(filter, store.snapshot(0, 0), 0);
  EXPECT_TRUE(empty.done());
  EXPECT_EQ(empty.progress(), 1.0);
}

}  // namespace
}  // namespace qarnolog
