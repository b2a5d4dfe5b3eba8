// Where the layout file goes: beside the library, or in the user's configuration folder when
// the library lies in the folder it was installed to, however that folder is spelled.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "host/library_path.h"

namespace {

TEST(LayoutFilePathFor, BesideTheLibraryUnlessItLiesInItsInstalledFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir dir(root.path());
  ASSERT_TRUE(dir.mkpath(QStringLiteral("usr/lib/multiarch")));
  ASSERT_TRUE(dir.mkpath(QStringLiteral("build/src/host")));
  ASSERT_TRUE(dir.mkpath(QStringLiteral("home/.config")));
  // A merged /usr: lib is a link to usr/lib.
  ASSERT_TRUE(
      QFile::link(dir.filePath(QStringLiteral("usr/lib")), dir.filePath(QStringLiteral("lib"))));
  const QString config = dir.filePath(QStringLiteral("home/.config"));
  const QString inConfig = config + QStringLiteral("/QarnoLog/QarnoLog.ini");

  struct Case {
    const char* library;    // relative to the root; empty: the system cannot tell
    const char* installed;  // relative to the root; nullptr: no installed folder known
    bool inUserConfig;
  };
  const Case cases[] = {
      {"usr/lib/multiarch/libQarnoLog.so.0",              "usr/lib/multiarch", true },
      {"lib/multiarch/libQarnoLog.so.0",                  "usr/lib/multiarch", true }, // loaded through /lib
      {"usr/lib/multiarch/libQarnoLog.so.0",              "lib/multiarch",     true }, // installed through /lib
      {"usr/lib/multiarch/../multiarch/libQarnoLog.so.0", "usr/lib/multiarch", true },
      {"build/src/host/libQarnoLog.so.0.1",               "usr/lib/multiarch", false}, // a build tree
      {"usr/lib/libQarnoLog.so.0",                        "usr/lib/multiarch", false}, // the parent folder
      {"usr/lib/multiarch/libQarnoLog.so.0",              nullptr,             false}, // a build without an install
      {"usr/lib/multiarch/libQarnoLog.so.0",              "usr/lib/missing",   false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    const QString library = dir.filePath(QString::fromLatin1(c.library));
    const QString installedDir =
        c.installed != nullptr ? dir.filePath(QString::fromLatin1(c.installed)) : QString();
    const QString beside =
        QFileInfo(library).absoluteDir().filePath(QStringLiteral("QarnoLog.ini"));
    EXPECT_EQ(qarnolog::LayoutFilePathFor(library, installedDir, config),
              c.inUserConfig ? inConfig : beside);
  }
}

TEST(LayoutFilePathFor, EmptyInputs) {
  EXPECT_TRUE(
      qarnolog::LayoutFilePathFor({}, QStringLiteral("/usr/lib"), QStringLiteral("/c")).isEmpty());
  // Without a configuration folder the file stays beside the library.
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString library = root.filePath(QStringLiteral("libQarnoLog.so.0"));
  EXPECT_EQ(qarnolog::LayoutFilePathFor(library, root.path(), {}),
            root.filePath(QStringLiteral("QarnoLog.ini")));
}

}  // namespace
