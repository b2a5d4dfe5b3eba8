// Unloading on Windows. DllMain runs under the loader lock, where destroying a window (which
// calls into Qt and user32, and may wait for other threads) can deadlock. So once a window
// exists the library pins itself: FreeLibrary then leaves it, Qt and every window loaded and
// working, and a later LoadLibrary returns the same module with its windows. At process exit
// the windows are left to the system; DllMain does nothing.
#include <windows.h>

#include "host/unload.h"

namespace qarnolog {

void KeepLoadedWhileWindowsExist() {
  HMODULE self = nullptr;
  static_cast<void>(
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&KeepLoadedWhileWindowsExist), &self));
}

}  // namespace qarnolog

// Nothing runs under the loader lock: with no window ever made, unloading has nothing to close;
// with one, the library is pinned and never unloaded before process exit.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
