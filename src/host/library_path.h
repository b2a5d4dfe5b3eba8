// Where the library's own file lies: the layout file, and on Windows Qt's plugins, are kept
// beside it, not beside the host program. Each platform finds the file in its own small file
// (library_path_unix.cpp, library_path_win.cpp).
#pragma once

#include <QString>

namespace qarnolog {

// The absolute path of the binary that holds this code (the library, not the host program);
// empty when the system cannot tell.
[[nodiscard]] QString LibraryFilePath();

// The absolute path of "QarnoLog.ini" in that binary's directory; empty when the system cannot
// tell where the binary is.
[[nodiscard]] QString LibraryLayoutFilePath();

}  // namespace qarnolog
