// File mapping on Windows: CreateFileW (the path as UTF-16), CreateFileMappingW, MapViewOfFile.
// The view keeps the mapping alive, so both handles are closed once it is made. Other programs
// may go on writing the file (an autosaving window) while it is mapped.
#include <windows.h>

#include <algorithm>  // std::min
#include <climits>    // INT_MAX
#include <limits>
#include <string>

#include "capture/mapped_file.h"

namespace qarnolog {

namespace {

// Closes a handle when it goes out of scope.
struct Handle {
  HANDLE value;
  ~Handle() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
  }
};

std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

// The system's message for an error code, in UTF-8.
std::string ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0,
                                          nullptr, nullptr);
    if (bytes > 0) {
      text.resize(static_cast<std::size_t>(bytes));
      WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), bytes, nullptr,
                          nullptr);
    }
  }
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace

bool MappedFile::open(const std::string& utf8Path, std::string& error) {
  unmap();
  const std::wstring path = Utf8ToWide(utf8Path);
  const Handle file{CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.value == INVALID_HANDLE_VALUE) {
    error = ErrorText(GetLastError());
    return false;
  }
  if (GetFileType(file.value) != FILE_TYPE_DISK) {
    error = "not a regular file";
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.value, &size)) {
    error = ErrorText(GetLastError());
    return false;
  }
  if (size.QuadPart == 0) return true;
  if (static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<std::size_t>::max()) {
    error = "file too large to map";
    return false;
  }
  const Handle mapping{CreateFileMappingW(file.value, nullptr, PAGE_READONLY, 0, 0, nullptr)};
  if (mapping.value == nullptr) {
    error = ErrorText(GetLastError());
    return false;
  }
  void* data = MapViewOfFile(mapping.value, FILE_MAP_READ, 0, 0, 0);
  if (data == nullptr) {
    error = ErrorText(GetLastError());
    return false;
  }
  m_data = static_cast<const std::uint8_t*>(data);
  m_size = static_cast<std::size_t>(size.QuadPart);
  return true;
}

void MappedFile::unmap() {
  if (m_data != nullptr) UnmapViewOfFile(m_data);
  m_data = nullptr;
  m_size = 0;
}

}  // namespace qarnolog
