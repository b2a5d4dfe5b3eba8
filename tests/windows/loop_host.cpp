// A Windows host with its own message loop, as the protocol's programs are written: it never
// runs a Qt loop, only GetMessageW and DispatchMessageW. It loads QarnoLog.dll, opens the
// window "Server" and plays the demo's sample session into it, then keeps handing packets over
// until its time is up.
//
//   loop_host DLL SECONDS [--flood] [--no-translate]
//
// --flood keeps the host's queue never empty: every thread message it takes posts the next
//   one, numbered, so that a message lost anywhere (for instance in a Qt menu's loop) stops
//   the chain and shows as a gap. Packets are then paced by the clock, not by timers, since
//   timer messages never come while the queue is full.
// --no-translate leaves TranslateMessage out of the loop.
// Exit status 0 when every packet was taken, the window was deleted, and under --flood the chain
// ran to the end without a gap.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "library.h"
#include "player.h"
#include "session.h"

namespace {

constexpr UINT kChainMessage = WM_APP + 1;
constexpr DWORD kStepMs = 40;  // between two packets after the session

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: loop_host DLL SECONDS [--flood] [--no-translate]\n");
    return 2;
  }
  bool flood = false;
  bool translate = true;
  for (int i = 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--flood") flood = true;
    if (arg == "--no-translate") translate = false;
  }
  const DWORD seconds = static_cast<DWORD>(std::atoi(argv[2]));

  std::string error;
  const auto library = qarnolog::demo::LoggerLibrary::open(argv[1], error);
  if (!library) {
    std::fprintf(stderr, "loop_host: %s\n", error.c_str());
    return 1;
  }
  const qarnolog::demo::WideString name("Server");
  TProtoLoggerRec logger{};
  logger.LoggerName = name.get();
  if (library->createProtoLogger(&logger) != 1) {
    std::fprintf(stderr, "loop_host: CreateProtoLogger opened no window\n");
    return 1;
  }
  qarnolog::demo::SessionPlayer player(*library, logger.Logger, qarnolog::demo::sampleSession());
  while (!player.done()) player.playNext();
  // After the session: one peer's packets again and again, as a busy server's log grows.
  auto more = std::make_unique<qarnolog::demo::SessionPlayer>(*library, logger.Logger,
                                                              qarnolog::demo::sampleSession());
  std::size_t refused = player.refused();

  const DWORD thread = GetCurrentThreadId();
  unsigned long chainSent = 0;
  unsigned long chainTaken = 0;
  unsigned long gaps = 0;
  if (flood) PostThreadMessageW(thread, kChainMessage, 0, 0);

  const DWORD start = GetTickCount();
  DWORD lastStep = start;
  std::printf("loop_host: window open, session of %zu steps handed over%s\n", player.size(),
              flood ? ", queue flooded" : "");
  std::fflush(stdout);
  MSG msg{};
  const UINT_PTR tick = SetTimer(nullptr, 0, 50, nullptr);  // wakes the idle loop only
  while (GetTickCount() - start < seconds * 1000) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
    if (msg.hwnd == nullptr && msg.message == kChainMessage) {
      if (msg.wParam != chainTaken) ++gaps;
      chainTaken = static_cast<unsigned long>(msg.wParam) + 1;
      PostThreadMessageW(thread, kChainMessage, ++chainSent, 0);
    } else {
      if (translate) TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (GetTickCount() - lastStep >= kStepMs) {
      lastStep = GetTickCount();
      if (more->done()) {
        refused += more->refused();
        more = std::make_unique<qarnolog::demo::SessionPlayer>(*library, logger.Logger,
                                                               qarnolog::demo::sampleSession());
      }
      more->playNext();
    }
  }
  KillTimer(nullptr, tick);
  const bool deleted = library->deleteProtoLogger(&logger) == 1;
  std::printf("loop_host: %lu chain messages taken, %lu gaps, %zu refused, deleted %d\n",
              chainTaken, gaps, refused + more->refused(), deleted ? 1 : 0);
  bool ok = deleted && refused + more->refused() == 0;
  if (flood) ok = ok && gaps == 0 && chainTaken > 1000;
  return ok ? 0 : 1;
}
