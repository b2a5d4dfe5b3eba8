// LoadLibraryExW and GetProcAddress of the five exports. The library's own folder is searched
// for the DLLs it needs (Qt and the C++ runtime), as a host that keeps them beside it must.
#include <windows.h>

#include <string>
#include <vector>

#include "library.h"

namespace qarnolog::demo {
namespace {

std::wstring widen(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(std::size_t(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
  return wide;
}

// GetProcAddress gives a generic function pointer; the exports are functions of the named types.
template <typename Fn>
bool resolve(HMODULE module, const char* name, Fn& out, std::string& error) {
  const FARPROC symbol = GetProcAddress(module, name);
  if (symbol == nullptr) {
    error = std::string("missing export ") + name;
    return false;
  }
  out = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(symbol));
  return true;
}

}  // namespace

std::unique_ptr<LoggerLibrary> LoggerLibrary::open(const std::string& path, std::string& error) {
  const std::wstring wide = widen(path);
  // A path with a folder: that folder is searched for the library's own DLLs first.
  const bool hasFolder = wide.find_first_of(L"\\/") != std::wstring::npos;
  HMODULE module =
      LoadLibraryExW(wide.c_str(), nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
  if (module == nullptr) {
    error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  std::unique_ptr<LoggerLibrary> library(new LoggerLibrary(module));
  if (!resolve(module, "CreateProtoLogger", library->createProtoLogger, error) ||
      !resolve(module, "DeleteProtoLogger", library->deleteProtoLogger, error) ||
      !resolve(module, "ProtoConnected", library->protoConnected, error) ||
      !resolve(module, "ProtoDisconnected", library->protoDisconnected, error) ||
      !resolve(module, "ProtoData", library->protoData, error)) {
    return nullptr;
  }
  return library;
}

LoggerLibrary::~LoggerLibrary() {
  FreeLibrary(static_cast<HMODULE>(m_handle));
}

std::string defaultLibraryPath() {
  // QarnoLog.dll beside this program, else the bare name for the loader's own search.
  std::vector<wchar_t> self(32768);
  const DWORD length = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
  if (length == 0 || length >= self.size()) return "QarnoLog.dll";
  std::wstring beside(self.data(), length);
  beside = beside.substr(0, beside.find_last_of(L"\\/") + 1) + L"QarnoLog.dll";
  if (GetFileAttributesW(beside.c_str()) == INVALID_FILE_ATTRIBUTES) return "QarnoLog.dll";
  const int size = WideCharToMultiByte(CP_UTF8, 0, beside.data(), int(beside.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string utf8(std::size_t(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, beside.data(), int(beside.size()), utf8.data(), size, nullptr,
                        nullptr);
  return utf8;
}

}  // namespace qarnolog::demo
