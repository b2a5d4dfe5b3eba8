// The library's file on Windows: the module that holds a function of it, and that module's
// file name, asked for in UTF-16 so that any path works.
#include <windows.h>

#include <QString>
#include <vector>

#include "host/library_path.h"

namespace qarnolog {

QString LibraryFilePath() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&LibraryFilePath), &module))
    return {};
  // Long paths (with the \\?\ prefix) reach 32767 characters; grow the buffer until it fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(module, buffer.data(), size);
    if (length == 0) return {};
    if (length < size) return QString::fromWCharArray(buffer.data(), qsizetype(length));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace qarnolog
