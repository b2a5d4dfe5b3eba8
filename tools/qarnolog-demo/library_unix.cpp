// dlopen and dlsym of the five exports.
#include "library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace qarnolog::demo {
namespace {

// dlsym gives an object pointer; the exports are functions of the named types.
template <typename Fn>
bool resolve(void* handle, const char* name, Fn& out, std::string& error) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    error = std::string("missing export ") + name;
    return false;
  }
  // POSIX requires that dlsym's object pointer can be converted to a function pointer.
  out = reinterpret_cast<Fn>(symbol);
  return true;
}

}  // namespace

std::unique_ptr<LoggerLibrary> LoggerLibrary::open(const std::string& path, std::string& error) {
  // RTLD_NOW binds every undefined symbol at load, so a missing dependency fails here; RTLD_LOCAL
  // keeps the library's symbols from later loads.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* message = dlerror();
    error = message != nullptr ? message : "cannot load " + path;
    return nullptr;
  }
  // Owned from here on, so each early return below unloads the library through the destructor.
  std::unique_ptr<LoggerLibrary> library(new LoggerLibrary(handle));
  // Stops at the first missing export, leaving its name in error.
  if (!resolve(handle, "CreateProtoLogger", library->createProtoLogger, error) ||
      !resolve(handle, "DeleteProtoLogger", library->deleteProtoLogger, error) ||
      !resolve(handle, "ProtoConnected", library->protoConnected, error) ||
      !resolve(handle, "ProtoDisconnected", library->protoDisconnected, error) ||
      !resolve(handle, "ProtoData", library->protoData, error)) {
    return nullptr;
  }
  return library;
}

LoggerLibrary::~LoggerLibrary() {
  dlclose(m_handle);
}

std::string defaultLibraryPath() {
  std::error_code ec;
#ifdef QARNOLOG_DEMO_LIBRARY
  if (std::filesystem::exists(QARNOLOG_DEMO_LIBRARY, ec)) return QARNOLOG_DEMO_LIBRARY;
#endif
  // The Linux link to the running executable; the library beside it comes second.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = self.parent_path() / "libQarnoLog.so";
    if (std::filesystem::exists(beside, ec)) return beside.string();
  }
  // A bare name makes dlopen search the usual library path.
  return "libQarnoLog.so";
}

}  // namespace qarnolog::demo
