// Unloading on Unix: dlclose runs this finalizer before any C++ static destructor of the
// library, so the windows are destroyed while Qt and the registry still stand.
//
// At process exit the finalizer runs too, and when the host linked the library instead of
// loading it with dlopen, it runs before the C++ static destructors and atexit handlers of
// everything loaded later (Qt's platform plug-in among them): destroying the windows then
// would use what is already gone. An atexit handler registered once the first window exists
// runs before it at exit, and only after it at dlclose, so it tells the two apart.
#include <cstdlib>  // std::atexit

#include "host/unload.h"

namespace qarnolog {

namespace {

bool g_processExiting = false;

void markProcessExiting() {
  g_processExiting = true;
}

__attribute__((destructor)) void unloadLibrary() {
  if (!g_processExiting) CloseWindowsOnUnload();
}

}  // namespace

void KeepLoadedWhileWindowsExist() {
  static_cast<void>(std::atexit(markProcessExiting));
}

}  // namespace qarnolog
