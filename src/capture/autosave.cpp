// Autosave: blocks gathered per event-loop turn, written at each flush.
#include "capture/autosave.h"

#include <cstdio>  // std::snprintf
#include <ctime>

#include "capture/log_save.h"
#include "capture/pcapng_writer.h"
#include "log/local_time.h"
#include "wire/text.h"

namespace qarnolog {

bool CaptureAutosave::start(const std::string& utf8Path, std::string_view comment,
                            std::string& error) {
  if (!m_file.open(utf8Path, error)) return false;
  m_path = utf8Path;
  m_buffer.clear();
  m_interfaces.clear();
  m_interfaceCount = 0;
  AppendSectionHeader(m_buffer, comment);
  return true;
}

void CaptureAutosave::addConnection(const LogConnection& connection) {
  if (!active()) return;
  m_interfaces.insert_or_assign(&connection, m_interfaceCount++);
  AppendInterface(m_buffer, CaptureConnectionOf(connection));
}

void CaptureAutosave::addPacket(const LogConnection& connection, RecordIndex record) {
  if (!active()) return;
  const auto it = m_interfaces.find(&connection);
  if (it == m_interfaces.end()) return;
  const PacketToWrite packet = PacketToWriteOf(connection.store(), record, m_texts);
  AppendPacket(m_buffer, it->second, packet);
}

bool CaptureAutosave::flush(std::string& error) {
  if (!active() || m_buffer.empty()) return true;
  const bool written = m_file.write(m_buffer, error);
  m_buffer.clear();
  if (!written) m_file.close();
  return written;
}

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
  return path + name + '-' + stamp + '-' + std::to_string(processId) + ".pcapng";
}

}  // namespace qarnolog
