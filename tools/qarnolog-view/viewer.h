// The viewer: one log window per capture file, loaded in slices so that the window stays
// responsive, with a progress dialog that can cancel. Ctrl+O and dropping files on a window
// open more. Window positions and pane sizes are kept in the user's configuration directory.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

#include "capture/log_load.h"
#include "capture/mapped_file.h"
#include "netimport/capture_source.h"
#include "window/f_proto_log.h"

namespace qarnolog {

class Viewer : public QObject {
  Q_OBJECT

 public:
  // The layout of every viewer window is read from and written to `layoutFilePath`.
  explicit Viewer(QString layoutFilePath, QObject* parent = nullptr);
  ~Viewer() override;

  // Opens a window for a file and starts loading it. The window shows at once; the packets
  // arrive over the next event-loop turns.
  TfrmLog& open(const QString& path);
  // An empty window, for a viewer started without files.
  TfrmLog& openEmpty();

  // Loads every file that is still loading to its end, without dialogs (for tests and tools).
  void finishLoading();
  [[nodiscard]] std::size_t windowCount() const { return m_windows.size(); }
  [[nodiscard]] TfrmLog& window(std::size_t index) const { return *m_windows[index]->window; }
  // What the last load of a window said: empty when the whole file was read, else the fault.
  [[nodiscard]] QString loadMessage(const TfrmLog& window) const;
  // Whether dialogs (progress, messages, file choice) are shown; tests turn them off.
  void setInteractive(bool interactive) { m_interactive = interactive; }
  // TCP ports whose connections in network captures are QARNO whatever they hold, for the files
  // opened from then on.
  void setPorts(std::vector<std::uint16_t> ports) { m_captureOptions.ports = std::move(ports); }

  // Slices of loading last at most this long, so that the window keeps answering.
  static constexpr int kSliceMilliseconds = 8;

 signals:
  // Every window is closed.
  void allClosed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Open {
    std::unique_ptr<TfrmLog> window;
    MappedFile file;
    std::unique_ptr<CaptureSource> loader;
    QPointer<QProgressDialog> progress;
    QString message;
    bool loading = false;
  };

  TfrmLog& makeWindow(const QString& name);
  Open* find(const QObject* window) const;
  void loadSlice(Open& open);
  // Loads the next slice of `open` on a later event-loop turn, while its window is still open.
  void scheduleSlice(Open& open);
  void finish(Open& open, CaptureLoader::Status status, bool cancelled);
  void chooseFiles(TfrmLog& from);
  void close(Open& open);

  QString m_layoutFilePath;
  std::vector<std::unique_ptr<Open>> m_windows;
  bool m_interactive = true;
  CaptureOpenOptions m_captureOptions;
};

}  // namespace qarnolog
