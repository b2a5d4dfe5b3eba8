// The names of autosave's files: the first one after its window, the time and the process, and
// the continuations that follow it when a file grows too large.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qarnolog {

// "<window name>-<YYYYmmdd-HHMMSS>-<pid>.pcapng" in `directory`: the window name with the
// characters that file names cannot hold replaced by '_', the local time of `timeUs`.
[[nodiscard]] std::string AutosaveFileName(const std::string& directory,
                                           std::u16string_view windowName, std::int64_t timeUs,
                                           std::int64_t processId);

// The name of the file that continues `firstPath` as its `index`-th continuation (1 and up):
// "-0001", "-0002"... before the ".pcapng" of the first name, or at its end when it has none.
// Index 0 is the first file itself. More than four digits are written as needed.
[[nodiscard]] std::string AutosaveContinuationName(const std::string& firstPath,
                                                   std::uint32_t index);

}  // namespace qarnolog
