// QApplication creation for a host without one.
#include "host/qt_runtime.h"

#include <QThread>

namespace qarnolog {

namespace {

// The library's application lets no exception out of an event handler: the host's loop that
// dispatched the event (GLib's, or DispatchMessageW) is C and cannot take one.
class GuardedApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      return false;
    }
  }
};

}  // namespace

std::unique_ptr<QtRuntime> QtRuntime::acquire() {
  platform::PinQtLibraries();
  auto runtime = std::make_unique<QtRuntime>();
  if (QCoreApplication* existing = QCoreApplication::instance()) {
    if (qobject_cast<QApplication*>(existing) == nullptr) return nullptr;
    if (existing->thread() != QThread::currentThread()) return nullptr;
    return runtime;
  }
  runtime->m_arguments = {"QarnoLog"};
  if (!platform::PrepareApplication(runtime->m_arguments)) return nullptr;
  for (std::string& argument : runtime->m_arguments) runtime->m_argv.push_back(argument.data());
  runtime->m_argc = static_cast<int>(runtime->m_argv.size());
  runtime->m_argv.push_back(nullptr);
  runtime->m_app = std::make_unique<GuardedApplication>(runtime->m_argc, runtime->m_argv.data());
  QApplication::setQuitOnLastWindowClosed(false);
  platform::AttachHostLoop(runtime->m_glue);
  return runtime;
}

}  // namespace qarnolog
