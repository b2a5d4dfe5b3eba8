// What unloading the library does to open windows. Each platform decides in its own small file:
// unload_unix.cpp closes them when dlclose unloads the library; dll_main_win.cpp keeps the
// library loaded once a window exists, since nothing of Qt may run under the loader lock.
#pragma once

namespace qarnolog {

// Called once, right after the first window's registry came to be.
void KeepLoadedWhileWindowsExist();

// Destroys every window without writing its layout, unless the process is exiting (then the
// windows are left to the ending process). Defined with the exports; the platform's unload
// calls it where that is safe.
void CloseWindowsOnUnload();

}  // namespace qarnolog
