// The viewer's windows, file loading in slices, Ctrl+O and dropped files.
#include "viewer.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

namespace qarnolog {

namespace {

// Every viewer window keeps its layout under this section, whatever file it shows.
const QString kLayoutSection = QStringLiteral("qarnolog-view");
// How many packets each step is asked for between clock checks, so a slice overruns
// kSliceMilliseconds by at most one step of this many packets.
constexpr std::size_t kPacketsPerCheck = 256;

}  // namespace

Viewer::Viewer(QString layoutFilePath, QObject* parent)
    : QObject(parent), m_layoutFilePath(std::move(layoutFilePath)) {}

// Progress dialogs still alive are deleted, and the filter is removed before m_windows destroys
// the windows after this body, so no window event reaches this object while it is being destroyed.
Viewer::~Viewer() {
  for (auto& open : m_windows) {
    if (open->progress) delete open->progress;
    open->window->removeEventFilter(this);
  }
}

// Each window gets its own entry, this object as its event filter for close, drag and drop, and an
// Open action whose Ctrl+O works only in that window; the lambda's reference to the window stays
// valid because the action is the window's child and dies with it.
TfrmLog& Viewer::makeWindow(const QString& name) {
  auto open = std::make_unique<Open>();
  open->window = std::make_unique<TfrmLog>(m_layoutFilePath);
  TfrmLog& window = *open->window;
  window.applyName(name, kLayoutSection);
  window.setAcceptDrops(true);
  window.installEventFilter(this);
  auto* openAction = new QAction(QStringLiteral("Open\u2026"), &window);
  openAction->setObjectName(QStringLiteral("ActionOpen"));
  openAction->setShortcut(QKeySequence::Open);
  openAction->setShortcutContext(Qt::WindowShortcut);
  connect(openAction, &QAction::triggered, this, [this, &window] { chooseFiles(window); });
  window.addAction(openAction);
  // The entry is stored before the window is shown, so events the window gets while showing
  // already find it.
  m_windows.push_back(std::move(open));
  window.showLogger();
  return window;
}

TfrmLog& Viewer::openEmpty() {
  return makeWindow(QStringLiteral("QarnoLog"));
}

TfrmLog& Viewer::open(const QString& path) {
  TfrmLog& window = makeWindow(QFileInfo(path).fileName());
  Open& open = *m_windows.back();
  std::string error;
  if (!open.file.open(QFile::encodeName(path).toStdString(), error)) {
    // Called with no loader, finish only clears loading and the progress dialog, so the message
    // set after it stays.
    finish(open, CaptureLoader::Status::Failed, false);
    open.message = QStringLiteral("%1 could not be opened: %2")
                       .arg(QDir::toNativeSeparators(path), QString::fromStdString(error));
    if (m_interactive) QMessageBox::warning(&window, window.windowTitle(), open.message);
    return window;
  }
  // QarnoLog's own files, and network captures (pcap, pcapng) where this build reads them.
  open.loader = OpenCapture(open.file.bytes(), window.log(), m_captureOptions);
  // Only entries with loading set are stepped by loadSlice and finishLoading.
  open.loading = true;
  if (m_interactive) {
    // The range 0 to 1000 holds the loader's progress scaled by 1000, e.g. a fraction of 0.25
    // shows as 250; the dialog appears only if loading lasts past 300 ms, and with auto reset and
    // close off it stays until finish removes it.
    open.progress =
        new QProgressDialog(QStringLiteral("Loading %1\u2026").arg(QFileInfo(path).fileName()),
                            QStringLiteral("Cancel"), 0, 1000, &window);
    open.progress->setWindowTitle(window.windowTitle());
    open.progress->setMinimumDuration(300);
    open.progress->setAutoReset(false);
    open.progress->setAutoClose(false);
    // The entry is held by a unique_ptr, so its address does not move when m_windows grows; close
    // deletes the dialog, and with it this connection, before the entry is erased.
    Open* raw = &open;
    connect(open.progress, &QProgressDialog::canceled, this,
            [this, raw] { finish(*raw, CaptureLoader::Status::More, true); });
  }
  scheduleSlice(open);
  return window;
}

void Viewer::loadSlice(Open& open) {
  if (!open.loading) return;
  QElapsedTimer clock;
  clock.start();
  CaptureLoader::Status status = CaptureLoader::Status::More;
  // Steps until the loader stops returning More or the slice's time is used up, whichever comes
  // first.
  while (status == CaptureLoader::Status::More && clock.elapsed() < kSliceMilliseconds)
    status = open.loader->step(kPacketsPerCheck);
  if (status != CaptureLoader::Status::More) {
    finish(open, status, false);
    return;
  }
  // Still more to load: the progress is updated and the next slice is queued, keeping the event
  // loop free in between.
  if (open.progress) open.progress->setValue(int(open.loader->progress() * 1000));
  scheduleSlice(open);
}

void Viewer::scheduleSlice(Open& open) {
  // The window may be closed before the slice runs, and its entry destroyed with it: the slice
  // finds the entry again by its window and does nothing when it is gone.
  const QObject* window = open.window.get();
  QTimer::singleShot(0, this, [this, window] {
    if (Open* found = find(window)) loadSlice(*found);
  });
}

void Viewer::finishLoading() {
  for (auto& open : m_windows) {
    if (!open->loading) continue;
    CaptureLoader::Status status = CaptureLoader::Status::More;
    while (status == CaptureLoader::Status::More) status = open->loader->step(1u << 16);
    finish(*open, status, false);
  }
}

void Viewer::finish(Open& open, CaptureLoader::Status status, bool cancelled) {
  // An entry that stopped loading but still holds its loader is left alone; one without a loader
  // falls through and returns at the loader check, so a repeated call only clears state.
  if (!open.loading && open.loader) return;
  open.loading = false;
  if (open.progress) {
    // Deferred, because finish can run from the dialog's own canceled signal.
    open.progress->deleteLater();
    open.progress = nullptr;
  }
  if (!open.loader) return;
  const std::uint64_t frames = open.loader->frames();
  // A cancelled load keeps the packets read so far; frames counts them for the message.
  if (cancelled) {
    open.message = QStringLiteral("Loading was cancelled after %1 packets.").arg(frames);
  } else if (status == CaptureLoader::Status::Failed) {
    const CaptureError& error = open.loader->error();
    open.message = QStringLiteral(
                       "The file is damaged at byte offset %1: %2.\n\nThe %3 packets before "
                       "it are shown.")
                       .arg(error.offset)
                       .arg(QString::fromStdString(error.message))
                       .arg(frames);
  }
  // Frames of a network capture that could not be read, summed up by kind.
  for (const std::string& problem : open.loader->problems()) {
    // Each problem goes on a line of its own after any message before it.
    if (!open.message.isEmpty()) open.message += QLatin1Char('\n');
    open.message += QString::fromStdString(problem);
  }
  if (open.loader->dropped() > 0)
    open.message +=
        QStringLiteral("\n%1 packets did not fit in their connection and were left out.")
            .arg(open.loader->dropped());
  // The packets are copied into the log: the file's mapping is no longer needed.
  open.loader.reset();
  // Assigning an empty MappedFile releases the mapping.
  open.file = MappedFile();
  if (m_interactive && !open.message.isEmpty()) {
    auto* box = new QMessageBox(QMessageBox::Warning, open.window->windowTitle(), open.message,
                                QMessageBox::Ok, open.window.get());
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box is not modal and deletes itself when closed, so finish returns at once.
    box->open();
  }
}

QString Viewer::loadMessage(const TfrmLog& window) const {
  const Open* open = find(&window);
  return open != nullptr ? open->message : QString();
}

// A linear search by window pointer; null for a window that was closed, which queued slices and
// the event filter rely on.
Viewer::Open* Viewer::find(const QObject* window) const {
  for (const auto& open : m_windows)
    if (open->window.get() == window) return open.get();
  return nullptr;
}

void Viewer::chooseFiles(TfrmLog& from) {
  if (!m_interactive) return;
  const QStringList paths = QFileDialog::getOpenFileNames(
      &from, QStringLiteral("Open capture files"), QString(),
      QStringLiteral("Capture files (*.pcapng *.pcap *.cap);;All files (*)"));
  for (const QString& path : paths) open(path);
}

void Viewer::close(Open& open) {
  // The layout is saved while the window still exists; the progress dialog goes at once so its
  // cancel cannot reach the entry erased below.
  open.window->saveLayout();
  open.loading = false;
  if (open.progress) delete open.progress;
  open.window->removeEventFilter(this);
  for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
    if (it->get() != &open) continue;
    // The window is in the middle of handling its close event: delete it afterwards.
    it->get()->window.release()->deleteLater();
    m_windows.erase(it);
    break;
  }
  if (m_windows.empty()) emit allClosed();
}

bool Viewer::eventFilter(QObject* watched, QEvent* event) {
  Open* open = find(watched);
  // Objects that are no windows of this viewer get the default handling.
  if (open == nullptr) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Close:
      event->accept();
      close(*open);
      return true;
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      // Only drags that carry URLs are accepted; dropping them opens each local file in a window
      // of its own.
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) this->open(url.toLocalFile());
      drop->acceptProposedAction();
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace qarnolog
