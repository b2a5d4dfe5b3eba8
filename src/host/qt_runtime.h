// The Qt application the windows need: the host's own when it has one, otherwise one that the
// library creates and later destroys. Also keeps the Qt libraries loaded for the process's
// lifetime, so that unloading this library never unloads Qt under a live application. What
// differs between systems lives in qt_runtime_unix.cpp and qt_runtime_win.cpp.
#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

namespace qarnolog {

// What a platform attaches to an application the library made (on Windows: the glue that keeps
// Qt running under the host's own message loop); defined by each platform's file.
struct HostLoopGlue;

class QtRuntime {
 public:
  // A runtime for the calling thread, or null when no window can be made on it: the host's
  // application is not a QApplication or lives on another thread, or the session cannot show
  // windows (creating a QApplication then would abort the process).
  [[nodiscard]] static std::unique_ptr<QtRuntime> acquire();

  QtRuntime();
  ~QtRuntime();
  QtRuntime(const QtRuntime&) = delete;
  QtRuntime& operator=(const QtRuntime&) = delete;

  // True when the application was created by the library.
  [[nodiscard]] bool ownsApplication() const { return m_app != nullptr; }

 private:
  // QCoreApplication keeps references to argc and argv for its whole life.
  std::vector<std::string> m_arguments;
  std::vector<char*> m_argv;
  int m_argc = 0;
  std::unique_ptr<QApplication> m_app;
  std::unique_ptr<HostLoopGlue> m_glue;  // destroyed before the application
};

// The platform's part, one small file per system.
namespace platform {

// Keeps the Qt libraries loaded for the rest of the process, whatever the host unloads.
void PinQtLibraries();

// Checks that this session can show windows and appends the application's arguments after the
// program name (the platform plugin to use and its options). False when no window can be
// shown: then no QApplication may be created.
[[nodiscard]] bool PrepareApplication(std::vector<std::string>& arguments);

// Attaches to `glue` what the application needs to run under the host's own event loop; leaves
// it null when nothing is needed.
void AttachHostLoop(std::unique_ptr<HostLoopGlue>& glue);

}  // namespace platform

}  // namespace qarnolog
