// qarnolog-view: opens capture files in log windows, one window per file.
//
//   qarnolog-view [FILE ...]
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>

#include "viewer.h"

namespace {

constexpr const char* kUsage =
    "usage: qarnolog-view [FILE ...]\n"
    "Opens each capture file (pcapng) in a log window of its own: one tab per connection, the\n"
    "packet list with filter and find, the decoded field tree and the hex dump. Ctrl+O and\n"
    "dropping files on a window open more.\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("qarnolog-view %s\n", QARNOLOG_VERSION);
      return 0;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qarnolog-view"));
  QApplication::setOrganizationName(QStringLiteral("QarnoLog"));
  QApplication::setQuitOnLastWindowClosed(false);

  const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(configDir);
  qarnolog::Viewer viewer(QDir(configDir).filePath(QStringLiteral("QarnoLog.ini")));
  QObject::connect(&viewer, &qarnolog::Viewer::allClosed, &app, &QApplication::quit);

  const QStringList files = QApplication::arguments().mid(1);
  if (files.isEmpty()) viewer.openEmpty();
  for (const QString& file : files) viewer.open(file);
  return QApplication::exec();
}
