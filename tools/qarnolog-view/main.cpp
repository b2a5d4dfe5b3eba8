// qarnolog-view: opens capture files in log windows, one window per file.
//
//   qarnolog-view [--port N]... [FILE ...]
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "viewer.h"

namespace {

// Printed for --help, and on standard error after a bad --port.
constexpr const char* kUsage =
    "usage: qarnolog-view [--port N]... [FILE ...]\n"
    "Opens each capture file in a log window of its own: one tab per connection, the packet\n"
    "list with filter and find, the decoded field tree and the hex dump. Ctrl+O and dropping\n"
    "files on a window open more. Besides QarnoLog's own files, network captures (pcap,\n"
    "pcapng from tcpdump) show a tab per QARNO connection, found by content; --port N adds\n"
    "the connections on TCP port N whatever they hold (repeatable).\n";

}  // namespace

// --help and --version are answered before QApplication is built and win over every other
// argument, wherever they stand.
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
  // Quitting is tied to the viewer's allClosed signal instead, which the viewer emits once its
  // last window entry is erased.
  QApplication::setQuitOnLastWindowClosed(false);

  // The layout file lives in the writable application configuration directory, which is created
  // first when it does not exist.
  const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(configDir);
  qarnolog::Viewer viewer(QDir(configDir).filePath(QStringLiteral("QarnoLog.ini")));
  QObject::connect(&viewer, &qarnolog::Viewer::allClosed, &app, &QApplication::quit);

  QStringList files;
  std::vector<std::uint16_t> ports;
  const QStringList arguments = QApplication::arguments();
  // Every argument other than --port is taken as a file path, even one starting with a dash;
  // --port takes the next argument as its value.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] != QStringLiteral("--port")) {
      files.append(arguments[i]);
      continue;
    }
    bool ok = false;
    // toUInt leaves ok false for a missing or non-numeric value; "--port 0" and "--port 70000"
    // parse but are refused by the range check, and all three exit with 2.
    const uint port = i + 1 < arguments.size() ? arguments[++i].toUInt(&ok) : 0;
    if (!ok || port == 0 || port > 0xFFFF) {
      std::fprintf(stderr, "qarnolog-view: --port needs a port (1 to 65535)\n%s", kUsage);
      return 2;
    }
    ports.push_back(std::uint16_t(port));
  }
  // Set before any file is opened, since the ports only apply to files opened from then on.
  viewer.setPorts(std::move(ports));
  if (files.isEmpty()) viewer.openEmpty();
  for (const QString& file : files) viewer.open(file);
  return QApplication::exec();
}
