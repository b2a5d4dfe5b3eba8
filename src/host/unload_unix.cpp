// Unloading on Unix: dlclose runs this finalizer before any C++ static destructor of the
// library, so the windows are destroyed while Qt and the registry still stand.
#include "host/unload.h"

namespace qarnolog {

void KeepLoadedWhileWindowsExist() {}

namespace {

__attribute__((destructor)) void unloadLibrary() {
  CloseWindowsOnUnload();
}

}  // namespace

}  // namespace qarnolog
