// Output files on Windows: CreateFileW with the UTF-16 path, WriteFile until all is written.
#include <windows.h>

#include <string>

#include "capture/output_file.h"

namespace qarnolog {

namespace {

// MB_ERR_INVALID_CHARS makes an ill-formed byte sequence convert to no units, so the result is
// empty both for invalid UTF-8 and for an empty path; open reports either as one error.
std::wstring WidePath(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(std::size_t(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(),
                      units);
  return wide;
}

// Formats into a fixed 512-byte buffer and trims trailing line breaks and full stops. An empty
// message becomes "error " followed by the decimal code.
std::string SystemMessage(DWORD code) {
  char buffer[512];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, buffer, DWORD(sizeof buffer), nullptr);
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace

bool OutputFile::open(const std::string& utf8Path, std::string& error) {
  close();
  const std::wstring path = WidePath(utf8Path);
  if (path.empty()) {
    error = "the path is not valid UTF-8";
    return false;
  }
  // CREATE_ALWAYS creates the file or empties an existing one. FILE_SHARE_READ lets other programs
  // read it while it is being written.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = SystemMessage(GetLastError());
    return false;
  }
  m_handle = reinterpret_cast<long long>(file);
  return true;
}

bool OutputFile::write(ByteView bytes, std::string& error) {
  if (!isOpen()) {
    error = "the file is not open";
    return false;
  }
  HANDLE file = reinterpret_cast<HANDLE>(m_handle);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes a 32-bit count, so the bytes go out in pieces of at most 1 GiB. A call that
    // writes nothing is a failure, so each pass advances.
    const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      error = SystemMessage(GetLastError());
      return false;
    }
    done += written;
  }
  return true;
}

void OutputFile::close() {
  if (!isOpen()) return;
  CloseHandle(reinterpret_cast<HANDLE>(m_handle));
  m_handle = kNoHandle;
}

}  // namespace qarnolog
