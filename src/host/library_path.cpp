// Where the layout file lies: beside the library's own file, or in the user's configuration
// folder when the library lies in the system folder it was installed to.
#include "host/library_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "window/layout_file.h"

namespace qarnolog {

QString LayoutFilePathFor(const QString& libraryFile, const QString& installedLibDir,
                          const QString& userConfigDir) {
  if (libraryFile.isEmpty()) return {};
  const QString fileName = QString::fromLatin1(kLayoutFileName);
  const QFileInfo library(libraryFile);
  // Canonical paths, so that /lib and /usr/lib of a merged /usr, or a link to either, compare
  // equal.
  const QString libraryDir = QFileInfo(library.absolutePath()).canonicalFilePath();
  const QString installed =
      installedLibDir.isEmpty() ? QString() : QFileInfo(installedLibDir).canonicalFilePath();
  if (installed.isEmpty() || libraryDir != installed || userConfigDir.isEmpty())
    return library.absoluteDir().filePath(fileName);
  return QDir(userConfigDir).filePath(QStringLiteral("QarnoLog/") + fileName);
}

QString LibraryLayoutFilePath() {
#ifdef QARNOLOG_INSTALLED_LIBDIR
  const QString installedLibDir = QString::fromUtf8(QARNOLOG_INSTALLED_LIBDIR);
#else
  const QString installedLibDir;
#endif
  const QString userConfigDir =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString path = LayoutFilePathFor(LibraryFilePath(), installedLibDir, userConfigDir);
  // The per-user folder may not exist yet; the file itself is written by DeleteProtoLogger.
  if (!path.isEmpty()) QDir().mkpath(QFileInfo(path).absolutePath());
  return path;
}

}  // namespace qarnolog
