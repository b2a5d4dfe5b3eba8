// The layout file's path beside the library's own file.
#include "host/library_path.h"

#include <QDir>
#include <QFileInfo>

#include "window/layout_file.h"

namespace qarnolog {

QString LibraryLayoutFilePath() {
  const QString libraryFile = LibraryFilePath();
  if (libraryFile.isEmpty()) return {};
  return QFileInfo(libraryFile).absoluteDir().filePath(QString::fromLatin1(kLayoutFileName));
}

}  // namespace qarnolog
