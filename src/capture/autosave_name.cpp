// Autosave's file names: the window's name made safe for file systems, the local time, the
// process id, and the continuation number of the later files of a series.
#include "capture/autosave_name.h"

#include <cstdio>  // std::snprintf
#include <ctime>

#include "log/local_time.h"
#include "wire/text.h"

namespace qarnolog {

namespace {

constexpr std::string_view kExtension = ".pcapng";

}  // namespace

std::string AutosaveFileName(const std::string& directory, std::u16string_view windowName,
                             std::int64_t timeUs, std::int64_t processId) {
  // Separators, the characters Windows refuses in names, controls and lone surrogates
  // become '_'.
  std::u16string safe(windowName);
  for (std::size_t i = 0; i < safe.size(); ++i) {
    const char16_t c = safe[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < safe.size() && safe[i + 1] >= 0xDC00 &&
                      safe[i + 1] <= 0xDFFF;
    if (pair) {
      ++i;
      continue;
    }
    const bool refused = c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':' ||
                         c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
                         c == u'|' || (c >= 0xD800 && c <= 0xDFFF);
    if (refused) safe[i] = u'_';
  }
  std::string name = Utf16ToUtf8(safe);
  if (name.empty() || name == "." || name == "..") name = "QarnoLog";

  std::int64_t seconds = timeUs / 1'000'000;
  if (timeUs % 1'000'000 < 0) --seconds;
  std::tm local{};
  LocalTimeOf(seconds, local);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

  std::string path = directory;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name + '-' + stamp + '-' + std::to_string(processId) + std::string(kExtension);
}

std::string AutosaveContinuationName(const std::string& firstPath, std::uint32_t index) {
  if (index == 0) return firstPath;
  char number[16];
  std::snprintf(number, sizeof number, "-%04u", unsigned(index));
  if (firstPath.ends_with(kExtension)) {
    return firstPath.substr(0, firstPath.size() - kExtension.size()) + number +
           std::string(kExtension);
  }
  return firstPath + number;
}

}  // namespace qarnolog
