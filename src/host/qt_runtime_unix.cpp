// The Qt application's platform part on Unix: the display check and pinning with dlopen. The
// host's GLib main loop runs Qt's events without help.
#include <dlfcn.h>  // dladdr, dlopen

#include "host/qt_runtime.h"

namespace qarnolog {

struct HostLoopGlue {};

QtRuntime::QtRuntime() = default;
QtRuntime::~QtRuntime() = default;

namespace {

// Marks the shared object holding `function` as never to be unloaded. dlopen with RTLD_NOLOAD
// only takes another reference to an object already loaded; the reference is never released.
template <typename Function>
void pinLibraryOf(Function function) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(function), &info) != 0 && info.dli_fname != nullptr)
    static_cast<void>(dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE));
}

}  // namespace

namespace platform {

void PinQtLibraries() {
  pinLibraryOf(&qVersion);
  pinLibraryOf(&QGuiApplication::platformName);
  pinLibraryOf(&QApplication::style);
}

bool PrepareApplication(std::vector<std::string>&) {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void AttachHostLoop(std::unique_ptr<HostLoopGlue>&) {}

}  // namespace platform

}  // namespace qarnolog
