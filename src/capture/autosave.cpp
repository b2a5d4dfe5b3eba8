// Autosave: blocks gathered per event-loop turn, written at each flush.
#include "capture/autosave.h"

#include <cstdio>  // std::snprintf
#include <ctime>

#include "capture/log_save.h"
#include "capture/pcapng_writer.h"
#include "log/local_time.h"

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

void CaptureAutosave::addPacket(const LogConnection& connection, std::uint32_t record) {
  if (!active()) return;
  const auto it = m_interfaces.find(&connection);
  if (it == m_interfaces.end()) return;
  const PacketStore& store = connection.store();
  PacketToWrite packet;
  packet.timeUs = store.record(record).TimeUs;
  packet.direction = store.record(record).Direction;
  packet.bytes = store.bytes(record);
  for (int k = 0; k < 4; ++k) packet.texts[std::size_t(k)] = store.colText(record, k);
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
  std::string name;
  for (std::size_t i = 0; i < windowName.size(); ++i) {
    char32_t c = windowName[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < windowName.size() && windowName[i + 1] >= 0xDC00 &&
        windowName[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (windowName[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = u'_';
    }
    // Separators, the characters Windows refuses in names, and controls.
    const bool refused = c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':' ||
                         c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
    if (refused) c = u'_';
    if (c < 0x80) {
      name += char(c);
    } else if (c < 0x800) {
      name += char(0xC0 | (c >> 6));
      name += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      name += char(0xE0 | (c >> 12));
      name += char(0x80 | ((c >> 6) & 0x3F));
      name += char(0x80 | (c & 0x3F));
    } else {
      name += char(0xF0 | (c >> 18));
      name += char(0x80 | ((c >> 12) & 0x3F));
      name += char(0x80 | ((c >> 6) & 0x3F));
      name += char(0x80 | (c & 0x3F));
    }
  }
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
