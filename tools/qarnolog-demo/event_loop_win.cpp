// The demo's loop on Windows: GetMessageW, TranslateMessage and DispatchMessageW, with thread
// timers for the steps. Ctrl+C and the console's close run on a thread of their own, which
// posts WM_QUIT to the loop's thread rather than touching the loop.
#include <windows.h>

#include <atomic>

#include "event_loop.h"

namespace qarnolog::demo {

namespace {

// The console handler gets no context: the loop's thread, 0 when no loop runs.
std::atomic<DWORD> g_loopThread{0};

BOOL WINAPI onConsoleControl(DWORD event) {
  const DWORD thread = g_loopThread.load();
  if (thread == 0) return FALSE;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    PostThreadMessageW(thread, WM_QUIT, 0, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void RunMainLoop(long seconds, unsigned firstDelayMs, const std::function<unsigned()>& step) {
  g_loopThread.store(GetCurrentThreadId());
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
  const UINT_PTR stop = seconds > 0 ? SetTimer(nullptr, 0, UINT(seconds * 1000), nullptr) : 0;
  UINT_PTR next = firstDelayMs != 0 ? SetTimer(nullptr, 0, firstDelayMs, nullptr) : 0;
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == nullptr && msg.message == WM_TIMER) {
      if (stop != 0 && msg.wParam == stop) break;
      if (next != 0 && msg.wParam == next) {
        KillTimer(nullptr, next);
        const unsigned delay = step();
        next = delay != 0 ? SetTimer(nullptr, 0, delay, nullptr) : 0;
        continue;
      }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (next != 0) KillTimer(nullptr, next);
  if (stop != 0) KillTimer(nullptr, stop);
  SetConsoleCtrlHandler(onConsoleControl, FALSE);
  g_loopThread.store(0);
}

}  // namespace qarnolog::demo
