// Pages and memory figures on Windows: VirtualAlloc, GlobalMemoryStatusEx.
#include <windows.h>

#include "log/memory_budget.h"

namespace qarnolog {

void* AllocatePages(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreePages(void* pages, std::size_t) {
  if (pages != nullptr) VirtualFree(pages, 0, MEM_RELEASE);
}

std::size_t PageSize() {
  static const std::size_t size = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize > 0 ? std::size_t(info.dwPageSize) : std::size_t(4096);
  }();
  return size;
}

std::optional<std::uint64_t> PhysicalMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
  return std::uint64_t(status.ullTotalPhys);
}

// Job objects may cap a process's memory; the library does not look for them.
std::optional<std::uint64_t> ControlGroupLimitBytes() {
  return std::nullopt;
}

// The user-mode address space: 2 or 4 GiB for a 32-bit process.
std::optional<std::uint64_t> AddressSpaceBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
  return std::uint64_t(status.ullTotalVirtual);
}

}  // namespace qarnolog
