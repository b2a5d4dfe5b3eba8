// The Qt application's platform part on Windows: plugins from beside the library's own file,
// the platform plugin checked before Qt could end the process over it, the host's DPI awareness
// kept, and the glue that keeps Qt running under a host's own GetMessageW loop.
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QThread>
#include <QWidget>
#include <deque>
#include <string>
#include <utility>  // std::pair
#include <vector>

#include "host/library_path.h"
#include "host/qt_runtime.h"

namespace qarnolog {

namespace {

// Qt's hidden message window of this thread, which receives its timers.
constexpr std::wstring_view kQtDispatcherClass = L"QEventDispatcherWin32_Internal_Widget";
// How often Qt is run by hand while the host's queue is never empty.
constexpr ULONGLONG kStarvedDriveMs = 15;
// Messages of one kind dispatched in one run, so that a storm of them cannot hold the host.
constexpr int kMessagesPerDrive = 64;

// The input messages that a full queue holds back (posted messages come first), by range.
constexpr std::pair<UINT, UINT> kInputRanges[] = {
    {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    {WM_KEYFIRST,    WM_KEYLAST        },
    {WM_MOUSEFIRST,  WM_MOUSELAST      },
};

void pinModuleOf(const void* address) {
  HMODULE module = nullptr;
  static_cast<void>(
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         static_cast<LPCWSTR>(address), &module));
}

// False for a service or another session whose window station shows nothing.
bool interactiveSession() {
  HWINSTA station = GetProcessWindowStation();
  USEROBJECTFLAGS flags{};
  if (station == nullptr ||
      !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
    return false;
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

// The calling thread's DPI awareness as the windows plugin numbers it: 0 unaware, 1 system,
// 2 per monitor, 3 per monitor (version 2).
int hostDpiAwareness() {
  const DPI_AWARENESS_CONTEXT context = GetThreadDpiAwarenessContext();
  if (AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return 3;
  switch (GetAwarenessFromDpiAwarenessContext(context)) {
    case DPI_AWARENESS_SYSTEM_AWARE:
      return 1;
    case DPI_AWARENESS_PER_MONITOR_AWARE:
      return 2;
    default:
      return 0;
  }
}

// The platform plugin that `platformArg` ("name" or "name:options") names, when its file lies in
// the plugins folder and Qt can load it; empty otherwise.
bool platformPluginLoads(const QDir& plugins, const QString& platformArg) {
  const QString name = platformArg.section(u':', 0, 0);
  if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u'.'))
    return false;
  const QString file = plugins.filePath(QStringLiteral("platforms/q%1.dll").arg(name));
  if (!QFileInfo(file).isFile()) return false;
  QPluginLoader loader(file);
  return loader.load();
}

}  // namespace

// Runs Qt's timers, posted events, input and painting by hand when the host's queue is never
// empty (input comes after posted messages, timer and paint messages only for an empty queue),
// and keeps the host's thread messages that a Qt menu or dialog loop takes from the queue, to
// post them again once that loop has ended.
struct HostLoopGlue {
  HostLoopGlue();
  ~HostLoopGlue();
  HostLoopGlue(const HostLoopGlue&) = delete;
  HostLoopGlue& operator=(const HostLoopGlue&) = delete;

  static LRESULT CALLBACK hookProc(int code, WPARAM wParam, LPARAM lParam);
  void onRemoved(MSG& msg);
  void repostDeferred();
  void drive();
  void dispatchTo(HWND window, UINT first, UINT last, bool translate);
  HWND dispatcherWindow();

  HHOOK hook = nullptr;
  HWND qtWindow = nullptr;
  ULONGLONG lastDrive = 0;
  bool inDrive = false;
  std::deque<MSG> deferred;
};

namespace {

// A hook procedure gets no context pointer: the glue of this thread (the library's GUI thread).
thread_local HostLoopGlue* t_glue = nullptr;

}  // namespace

HostLoopGlue::HostLoopGlue() {
  t_glue = this;
  hook = SetWindowsHookExW(WH_GETMESSAGE, &HostLoopGlue::hookProc, nullptr, GetCurrentThreadId());
}

HostLoopGlue::~HostLoopGlue() {
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  t_glue = nullptr;
  for (const MSG& msg : deferred) {
    if (msg.message == WM_QUIT)
      PostQuitMessage(static_cast<int>(msg.wParam));
    else
      PostThreadMessageW(GetCurrentThreadId(), msg.message, msg.wParam, msg.lParam);
  }
}

LRESULT CALLBACK HostLoopGlue::hookProc(int code, WPARAM wParam, LPARAM lParam) {
  HostLoopGlue* glue = t_glue;
  if (code == HC_ACTION && (wParam & PM_REMOVE) != 0 && glue != nullptr) {
    try {
      glue->onRemoved(*reinterpret_cast<MSG*>(lParam));
    } catch (...) {
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void HostLoopGlue::onRemoved(MSG& msg) {
  if (QThread::currentThread()->loopLevel() > 0) {
    // A Qt loop (a menu, a dialog) is taking messages: thread messages are the host's, and
    // dispatching them would drop them. Keep them and let this one pass as WM_NULL.
    if (msg.hwnd == nullptr && msg.message != WM_NULL) {
      deferred.push_back(msg);
      msg.message = WM_NULL;
    }
    return;
  }
  // The host's loop (or this glue's own run of Qt, which a menu may have left).
  if (inDrive) return;
  repostDeferred();
  if (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) == 0) return;  // the queue empties: Qt runs itself
  const ULONGLONG now = GetTickCount64();
  if (now - lastDrive < kStarvedDriveMs) return;
  lastDrive = now;
  inDrive = true;
  try {
    drive();
  } catch (...) {
  }
  inDrive = false;
}

// What a Qt loop kept goes back to the queue, in its order.
void HostLoopGlue::repostDeferred() {
  while (!deferred.empty()) {
    const MSG kept = deferred.front();
    deferred.pop_front();
    if (kept.message == WM_QUIT)
      PostQuitMessage(static_cast<int>(kept.wParam));
    else
      PostThreadMessageW(GetCurrentThreadId(), kept.message, kept.wParam, kept.lParam);
  }
}

void HostLoopGlue::dispatchTo(HWND window, UINT first, UINT last, bool translate) {
  MSG msg{};
  for (int n = 0; n < kMessagesPerDrive && PeekMessageW(&msg, window, first, last, PM_REMOVE);
       ++n) {
    if (translate) TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void HostLoopGlue::drive() {
  // Input for Qt's windows, translated as Qt's own loop does; then Qt's timers, among them the
  // one that sends posted and window-system events.
  std::vector<HWND> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->internalWinId() != 0)
      windows.push_back(reinterpret_cast<HWND>(widget->internalWinId()));
  }
  for (HWND window : windows) {
    for (const auto& [first, last] : kInputRanges) dispatchTo(window, first, last, true);
  }
  if (HWND window = dispatcherWindow()) dispatchTo(window, WM_TIMER, WM_TIMER, false);
  QCoreApplication::sendPostedEvents();
  // Paint messages are made only for an empty queue: paint what is due now. A window that the
  // input above closed is gone by now.
  for (HWND window : windows) {
    if (IsWindow(window) && GetUpdateRect(window, nullptr, FALSE)) UpdateWindow(window);
  }
}

HWND HostLoopGlue::dispatcherWindow() {
  if (qtWindow != nullptr && IsWindow(qtWindow)) return qtWindow;
  qtWindow = nullptr;
  const DWORD thread = GetCurrentThreadId();
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    if (GetWindowThreadProcessId(window, nullptr) != thread) continue;
    wchar_t name[128] = {};
    const int length = GetClassNameW(window, name, 128);
    if (length > 0 &&
        std::wstring_view(name, std::size_t(length)).starts_with(kQtDispatcherClass)) {
      qtWindow = window;
      break;
    }
  }
  return qtWindow;
}

QtRuntime::QtRuntime() = default;
QtRuntime::~QtRuntime() = default;

namespace platform {

void PinQtLibraries() {
  pinModuleOf(reinterpret_cast<const void*>(&qVersion));
  pinModuleOf(reinterpret_cast<const void*>(&QGuiApplication::platformName));
  pinModuleOf(reinterpret_cast<const void*>(&QApplication::style));
}

bool PrepareApplication(std::vector<std::string>& arguments) {
  if (!interactiveSession()) return false;
  const QString library = LibraryFilePath();
  if (library.isEmpty()) return false;
  // Plugins come from beside the library only: not from beside the host's program, nor from
  // what the host's environment names. Nothing is written into the environment.
  const QDir plugins = QFileInfo(library).absoluteDir();
  QCoreApplication::setLibraryPaths({plugins.absolutePath()});

  // A platform the host asked for (a list separated by ';' means fallbacks) must load, or
  // no application is made; the command line then names the one that loads, so that Qt does
  // not try the others and end the process when they fail.
  const QString wanted = qEnvironmentVariable("QT_QPA_PLATFORM");
  QString platformArg;
  for (const QString& candidate : wanted.split(u';', Qt::SkipEmptyParts)) {
    if (platformPluginLoads(plugins, candidate)) {
      platformArg = candidate;
      break;
    }
  }
  if (wanted.isEmpty()) platformArg = QStringLiteral("windows");
  if (platformArg.isEmpty() || !platformPluginLoads(plugins, platformArg)) return false;
  if (platformArg.section(u':', 0, 0) == QLatin1String("windows") &&
      !platformArg.contains(u"dpiawareness=")) {
    platformArg += platformArg.contains(u':') ? u',' : u':';
    platformArg += QStringLiteral("dpiawareness=%1").arg(hostDpiAwareness());
  }
  arguments.push_back("-platform");
  arguments.push_back(platformArg.toStdString());
  return true;
}

void AttachHostLoop(std::unique_ptr<HostLoopGlue>& glue) {
  glue = std::make_unique<HostLoopGlue>();
}

}  // namespace platform

}  // namespace qarnolog
