// The memory budget: reservations, eviction across stores, and the limit's sources.
#include "log/memory_budget.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace qarnolog {

// A function-local static, so it is built on first use with the constructor's default limit,
// kUnlimited; the limit is set later through setLimit().
MemoryBudget& MemoryBudget::process() {
  static MemoryBudget budget;
  return budget;
}

bool MemoryBudget::reserve(std::uint64_t bytes) {
  // The limit is read once, so every check in this call uses the same value even if setLimit()
  // runs meanwhile.
  const std::uint64_t limit = this->limit();
  // A reservation larger than the limit fails before any eviction, so no store is emptied for a
  // request that could never fit.
  if (limit != kUnlimited && bytes > limit) return false;
  // Each pass evicts one segment and reads used() again. A segment a snapshot still holds gives
  // its bytes back only when it is let go, so more segments may go before the reservation fits.
  while (limit != kUnlimited && used() + bytes > limit) {
    EvictableStore* oldest = nullptr;
    std::uint64_t oldestSequence = 0;
    for (EvictableStore* store : m_stores) {
      const auto sequence = store->oldestSegment();
      // The smallest sequence across all stores wins; on a tie the store enrolled first is kept.
      // With oldest sequences 7 and 3, the store holding 3 is chosen.
      if (sequence && (oldest == nullptr || *sequence < oldestSequence)) {
        oldest = store;
        oldestSequence = *sequence;
      }
    }
    // Nothing left to evict: what is still used is retired memory on its way back, or memory
    // outside the stores. The reservation goes over rather than refusing a packet that fits.
    if (oldest == nullptr) break;
    oldest->evictOldestSegment();
  }
  // After a break this can take used() over the limit.
  charge(bytes);
  return true;
}

void MemoryBudget::enroll(EvictableStore& store) {
  m_stores.push_back(&store);
}

void MemoryBudget::withdraw(EvictableStore& store) {
  // Removes every copy of the pointer, so a store enrolled twice is fully withdrawn.
  std::erase(m_stores, &store);
}

std::optional<std::uint64_t> ParseMemoryLimit(std::string_view text) {
  // "0" is checked first because the size check below wants at least a digit and a unit; "0M" also
  // gives 0.
  if (text == "0") return std::uint64_t(0);
  if (text.size() < 2) return std::nullopt;
  const char unit = char(std::toupper(static_cast<unsigned char>(text.back())));
  unsigned shift = 0;
  if (unit == 'M') {
    shift = 20;
  } else if (unit == 'G') {
    shift = 30;
  } else {
    return std::nullopt;
  }
  std::uint64_t count = 0;
  for (const char c : text.substr(0, text.size() - 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    // Checked before multiplying. For 'G', max >> 30 is 2^34 - 1, so count must stay at or below a
    // tenth of that. The check after the loop covers the last digit. "4G" gives 4 << 30 =
    // 4294967296.
    if (count > (std::numeric_limits<std::uint64_t>::max() >> shift) / 10) return std::nullopt;
    count = count * 10 + std::uint64_t(c - '0');
  }
  if (count > (std::numeric_limits<std::uint64_t>::max() >> shift)) return std::nullopt;
  return count << shift;
}

std::uint64_t DefaultMemoryLimit() {
  std::uint64_t limit = MemoryBudget::kUnlimited;
  // Keeps the smallest nonzero candidate; a 0 is skipped because 0 means unlimited.
  const auto lower = [&](std::optional<std::uint64_t> candidate) {
    if (candidate && *candidate != 0 && (limit == MemoryBudget::kUnlimited || *candidate < limit))
      limit = *candidate;
  };
  if (const auto physical = PhysicalMemoryBytes()) lower(*physical / 4);
  lower(ControlGroupLimitBytes());
  // Only an address space of at most 4 GiB counts, so a large figure from a 64-bit process is
  // ignored.
  if (const auto space = AddressSpaceBytes(); space && *space <= (std::uint64_t(1) << 32))
    lower(*space / 4);
  return limit;
}

std::uint64_t MemoryLimitFromEnvironment(const char* value, std::string& warning) {
  warning.clear();
  // An unset variable gives the default with no warning.
  if (value == nullptr) return DefaultMemoryLimit();
  if (const auto limit = ParseMemoryLimit(value)) return *limit;
  warning = std::string("QarnoLog: QARNOLOG_MEMORY_LIMIT=\"") + value +
            "\" is not a size such as 512M, 4G or 0; the default limit is kept";
  return DefaultMemoryLimit();
}

}  // namespace qarnolog
