// Pages and memory figures on Linux: mmap, sysconf, the control group's memory.max.
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "log/memory_budget.h"

namespace qarnolog {

// The pages are populated at once: a store's blocks are sized to what the last segment used and
// are filled right away, and one populating call costs far less than a fault per page.
void* AllocatePages(std::size_t bytes) {
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
}

void FreePages(void* pages, std::size_t bytes) {
  if (pages != nullptr) munmap(pages, bytes);
}

std::size_t PageSize() {
  static const std::size_t size = [] {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? std::size_t(page) : std::size_t(4096);
  }();
  return size;
}

std::optional<std::uint64_t> PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return std::nullopt;
  return std::uint64_t(pages) * std::uint64_t(page);
}

// cgroup v2 gives "max" or a number in memory.max of the process's group; v1 a number in
// memory.limit_in_bytes (a huge one when unlimited).
std::optional<std::uint64_t> ControlGroupLimitBytes() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line, v2Path, v1Path;
  while (std::getline(groups, line)) {
    if (line.rfind("0::", 0) == 0) v2Path = line.substr(3);
    const auto colon = line.find(':');
    const auto second = line.find(':', colon + 1);
    if (colon != std::string::npos && second != std::string::npos &&
        line.substr(colon + 1, second - colon - 1).find("memory") != std::string::npos)
      v1Path = line.substr(second + 1);
  }
  const auto readNumber = [](const std::string& file) -> std::optional<std::uint64_t> {
    std::ifstream in(file);
    std::string text;
    if (!(in >> text) || text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + std::uint64_t(c - '0');
    }
    return value;
  };
  if (!v2Path.empty()) {
    if (const auto limit = readNumber("/sys/fs/cgroup" + v2Path + "/memory.max")) return limit;
  }
  if (!v1Path.empty()) {
    const auto limit = readNumber("/sys/fs/cgroup/memory" + v1Path + "/memory.limit_in_bytes");
    if (limit && *limit < (std::uint64_t(1) << 60)) return limit;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> AddressSpaceBytes() {
  if (sizeof(void*) == 4) return std::uint64_t(1) << 32;
  return std::nullopt;
}

}  // namespace qarnolog
