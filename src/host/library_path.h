// Where the library's own file lies: the layout file (unless the library is installed in a
// system folder), and on Windows Qt's plugins, are kept beside it, not beside the host program.
// Each platform finds the file in its own small file (library_path_unix.cpp,
// library_path_win.cpp).
#pragma once

#include <QString>

namespace qarnolog {

// The absolute path of the binary that holds this code (the library, not the host program);
// empty when the system cannot tell.
[[nodiscard]] QString LibraryFilePath();

// The layout file "QarnoLog.ini" of the library at `libraryFile`: in the library's directory,
// unless that directory is `installedLibDir` (the system folder the library was installed to,
// which users cannot write and root should not), then "QarnoLog/QarnoLog.ini" in
// `userConfigDir`. Empty when `libraryFile` is empty; an empty `installedLibDir` or
// `userConfigDir` means beside the library.
[[nodiscard]] QString LayoutFilePathFor(const QString& libraryFile, const QString& installedLibDir,
                                        const QString& userConfigDir);

// The layout file of this binary (LayoutFilePathFor with the folder the build installs the
// library to and the user's configuration folder), its folder created; empty when the system
// cannot tell where the binary is.
[[nodiscard]] QString LibraryLayoutFilePath();

}  // namespace qarnolog
