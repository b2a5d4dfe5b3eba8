// qarnolog-demo: a QARNO server host in miniature. It knows nothing of the viewer's toolkit:
// it loads libQarnoLog.so (QarnoLog.dll), opens a log window named "Server", plays a sample
// session with seven peers into it at a pace a person can follow, and runs its platform's main
// loop (GLib's; a plain Win32 message loop on Windows), which also dispatches the window's
// events. Ctrl+C (or --seconds) closes the window through DeleteProtoLogger, which saves its
// layout, and the program exits 0.
//
//   qarnolog-demo [--fast] [--seconds N] [--library PATH]
//   qarnolog-demo --hex    prints the session's packets as hex lines and loads nothing
#include <cstdint>
#include <cstdio>
#include <cstdlib>  // std::strtol
#include <memory>
#include <string>
#include <string_view>

#include "event_loop.h"
#include "library.h"
#include "player.h"
#include "session.h"

namespace {

using qarnolog::demo::LoggerLibrary;
using qarnolog::demo::SessionPlayer;

struct Options {
  bool fast = false;
  bool hex = false;
  long seconds = 0;  // 0: until Ctrl+C
  std::string library;
};

// To standard output for --help (status 0), else to standard error (status 2).
int usage(const char* program, std::FILE* out = stderr) {
  std::fprintf(out,
               "usage: %s [--fast] [--seconds N] [--library PATH] | --hex\n"
               "  --fast        hand over the whole session at once\n"
               "  --seconds N   close the window and quit after N seconds\n"
               "  --library P   the library to load (libQarnoLog.so, QarnoLog.dll)\n"
               "  --hex         print every packet of the session as one line of hex digits\n"
               "                and exit, without loading the library\n"
               "  --version     print the version and exit\n",
               program);
  return out == stdout ? 0 : 2;
}

// False on an unknown option or a missing or malformed value.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--fast") {
      options.fast = true;
    } else if (arg == "--hex") {
      options.hex = true;
    } else if (arg == "--seconds" && i + 1 < argc) {
      char* end = nullptr;
      options.seconds = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || options.seconds <= 0 || options.seconds > 86400) return false;
    } else if (arg == "--library" && i + 1 < argc) {
      options.library = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// A step every 150 to 390 ms, varied so that the log does not tick like a metronome.
unsigned stepDelayMs(std::size_t step) {
  return static_cast<unsigned>(150 + (step * 97) % 241);
}

// Plays one step; the delay before the next one, or 0 once the session is played.
unsigned playOne(SessionPlayer& player) {
  player.playNext();
  if (!player.done()) return stepDelayMs(player.played());
  std::printf("qarnolog-demo: session played (%zu steps)\n", player.size());
  std::fflush(stdout);
  return 0;
}

// One line per packet step, upper-case hex; 0 unless writing failed.
int printHex() {
  qarnolog::demo::PacketNumbering numbering;
  for (const qarnolog::demo::Step& step : qarnolog::demo::sampleSession()) {
    const qarnolog::demo::Bytes bytes = numbering.bytes(step);
    if (bytes.empty()) continue;
    for (std::uint8_t b : bytes) std::printf("%02X", b);
    std::printf("\n");
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage(argv[0], stdout);
    if (arg == "--version") return std::printf("qarnolog-demo %s\n", QARNOLOG_VERSION) < 0;
  }
  Options options;
  if (!parse(argc, argv, options)) return usage(argv[0]);
  if (options.hex) return printHex();
  if (options.library.empty()) options.library = qarnolog::demo::defaultLibraryPath();

  std::string error;
  const std::unique_ptr<LoggerLibrary> library = LoggerLibrary::open(options.library, error);
  if (!library) {
    std::fprintf(stderr, "qarnolog-demo: %s\n", error.c_str());
    return 1;
  }

  const qarnolog::demo::WideString name("Server");
  TProtoLoggerRec logger{};
  logger.LoggerName = name.get();
  if (library->createProtoLogger(&logger) != 1 || logger.Logger == nullptr) {
    std::fprintf(stderr, "qarnolog-demo: CreateProtoLogger opened no window\n");
    return 1;
  }

  SessionPlayer player(*library, logger.Logger, qarnolog::demo::sampleSession());
  unsigned firstDelayMs = 0;
  if (options.fast) {
    while (!player.done()) player.playNext();
    std::printf("qarnolog-demo: session handed over (%zu steps)\n", player.size());
  } else {
    firstDelayMs = stepDelayMs(0);
    std::printf("qarnolog-demo: playing %zu steps into window \"Server\"; Ctrl+C quits\n",
                player.size());
  }
  std::fflush(stdout);

  qarnolog::demo::RunMainLoop(options.seconds, firstDelayMs, [&player] { return playOne(player); });

  const bool closed = library->deleteProtoLogger(&logger) == 1;
  if (!closed) std::fprintf(stderr, "qarnolog-demo: DeleteProtoLogger closed no window\n");
  if (player.refused() != 0) {
    std::fprintf(stderr, "qarnolog-demo: %zu packets were refused\n", player.refused());
  }
  return closed && player.refused() == 0 ? 0 : 1;
}
