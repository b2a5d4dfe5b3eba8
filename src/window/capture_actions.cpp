// TfrmLog: saving connections as capture files (menus, Ctrl+S, the file's name and errors) and
// the crash-safe autosave.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QTabBar>
#include <algorithm>
#include <cstdio>
#include <cstring>  // std::strlen
#include <string>

#include "capture/log_save.h"
#include "log/local_time.h"
#include "log/memory_budget.h"
#include "window/f_proto_log.h"
#include "window/row_visibility.h"

namespace qarnolog {

namespace {

// Hands the blocks to a QSaveFile, which writes beside the target and renames it on commit.
class SaveFileSink : public ByteSink {
 public:
  explicit SaveFileSink(QSaveFile& file) : m_file(file) {}
  bool write(ByteView bytes) override {
    return m_file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
           qint64(bytes.size());
  }

 private:
  QSaveFile& m_file;
};

QString ScopeTitle(TfrmLog::SaveScope scope) {
  switch (scope) {
    case TfrmLog::SaveScope::Connection:
      return QStringLiteral("Save connection as\u2026");
    case TfrmLog::SaveScope::AllConnections:
      return QStringLiteral("Save all connections as\u2026");
    case TfrmLog::SaveScope::DisplayedPackets:
      return QStringLiteral("Save displayed packets as\u2026");
  }
  return {};
}

constexpr TfrmLog::SaveScope kScopes[] = {TfrmLog::SaveScope::Connection,
                                          TfrmLog::SaveScope::AllConnections,
                                          TfrmLog::SaveScope::DisplayedPackets};

}  // namespace

void TfrmLog::buildSaveActions() {
  auto* saveAll = new QAction(ScopeTitle(SaveScope::AllConnections), this);
  saveAll->setObjectName(QStringLiteral("ActionSaveAll"));
  saveAll->setShortcut(QKeySequence::Save);
  saveAll->setShortcutContext(Qt::WindowShortcut);
  connect(saveAll, &QAction::triggered, this, [this] { saveCaptureAs(SaveScope::AllConnections); });
  addAction(saveAll);

  QTabBar* bar = m_pc->tabBar();
  bar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& at) {
    const int index = bar->tabAt(at);
    showTabMenu(bar->mapToGlobal(at), index >= 0 ? tab(index) : activeTab());
  });
}

void TfrmLog::addSaveActions(QMenu& menu, const TLogTab* tab) {
  for (const SaveScope scope : kScopes) {
    QAction* action = menu.addAction(ScopeTitle(scope));
    action->setEnabled(scope != SaveScope::Connection || tab != nullptr);
    if (scope == SaveScope::AllConnections) action->setShortcut(QKeySequence::Save);
    // The menu runs the event loop, and the host's calls with it: the tab may go meanwhile.
    const QPointer<const TLogTab> guarded(tab);
    connect(action, &QAction::triggered, this, [this, scope, tab, guarded] {
      if (scope == SaveScope::Connection && tab != nullptr && guarded.isNull()) return;
      saveCaptureAs(scope, guarded.data());
    });
  }
}

QString TfrmLog::saveCapture(SaveScope scope, const QString& path, const TLogTab* tab) const {
  if (tab == nullptr) tab = activeTab();
  std::vector<std::vector<RecordIndex>> shown;
  std::vector<SavePart> parts;
  if (scope == SaveScope::Connection) {
    if (tab == nullptr) return QStringLiteral("There is no connection to save.");
    parts.push_back({&tab->connection(), nullptr});
  } else {
    shown.reserve(std::size_t(tabCount()));
    for (int i = 0; i < tabCount(); ++i) {
      const TLogTab* t = this->tab(i);
      if (t == nullptr) continue;
      if (scope == SaveScope::DisplayedPackets) {
        shown.push_back(VisibleRecords(t->store(), m_filter, m_find));
        parts.push_back({&t->connection(), &shown.back()});
      } else {
        parts.push_back({&t->connection(), nullptr});
      }
    }
  }

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  QString note = QStringLiteral("QarnoLog window \"%1\"").arg(m_name);
  std::uint64_t left = 0;  // packets that left memory before this save
  for (const SavePart& part : parts) left += part.connection->store().first();
  if (left != 0) {
    note += QStringLiteral(
                "; %1 earlier packets had left memory to stay within the memory limit "
                "and are not in this file")
                .arg(left);
  }
  const std::string comment = note.toUtf8().toStdString();
  SaveFileSink sink(file);
  if (!SaveLog(sink, comment, parts)) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason.isEmpty() ? QStringLiteral("The file could not be written.") : reason;
  }
  if (!file.commit()) return file.errorString();
  return {};
}

void TfrmLog::saveCaptureAs(SaveScope scope, const TLogTab* tab) {
  // The dialog runs the event loop, and the host's calls with it: a connection without packets
  // that disconnects meanwhile takes its tab away.
  const QPointer<const TLogTab> chosen(tab);
  const QString path = QFileDialog::getSaveFileName(
      this, ScopeTitle(scope).chopped(1), QString(),
      QStringLiteral("pcapng capture files (*.pcapng);;All files (*)"));
  if (path.isEmpty()) return;
  const QString error =
      scope == SaveScope::Connection && tab != nullptr && chosen.isNull()
          ? QStringLiteral("The connection's tab was closed before it could be saved.")
          : saveCapture(scope, path, chosen.data());
  if (!error.isEmpty()) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The log could not be saved as %1.\n\n%2")
                             .arg(QDir::toNativeSeparators(path), error));
  }
}

bool TfrmLog::startAutosave(const QString& directory) {
  auto autosave = std::make_unique<CaptureAutosave>();
  // The queue's bytes count against the memory limit, and take at most a quarter of it.
  MemoryBudget& budget = MemoryBudget::process();
  // Bytes entering the queue (the host's thread) make room as packets do, evicting the oldest;
  // bytes leaving it (the writer's thread) are given back.
  autosave->setMemoryHook([&budget](std::int64_t delta) {
    if (delta >= 0) {
      if (!budget.reserve(std::uint64_t(delta))) budget.charge(std::uint64_t(delta));
    } else {
      budget.release(std::uint64_t(-delta));
    }
  });
  if (budget.limit() != MemoryBudget::kUnlimited)
    autosave->setQueueLimit(std::min<std::uint64_t>(kAutosaveQueueLimit, budget.limit() / 4));
  // QARNOLOG_AUTOSAVE_FILE_MIB: where a file of the series ends (1 GiB when unset or invalid).
  bool sizeGiven = false;
  const qulonglong fileMiB =
      qEnvironmentVariable("QARNOLOG_AUTOSAVE_FILE_MIB").toULongLong(&sizeGiven);
  if (sizeGiven && fileMiB > 0 && fileMiB < (1ull << 40))
    autosave->setRotationBytes(std::uint64_t(fileMiB) << 20);
  const std::u16string name(reinterpret_cast<const char16_t*>(m_name.utf16()),
                            std::size_t(m_name.size()));
  std::string path = AutosaveFileName(QFile::encodeName(directory).toStdString(), name, m_createdUs,
                                      QCoreApplication::applicationPid());
  // Windows of one name made in the same second would share the name, and the later one would
  // empty the other's file: it takes the first free name with "-2", "-3"... added instead.
  const std::string stem = path.substr(0, path.size() - std::strlen(".pcapng"));
  for (int n = 2; QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(path))); ++n)
    path = stem + '-' + std::to_string(n) + ".pcapng";
  std::string error;
  const std::string comment =
      QStringLiteral("QarnoLog autosave of window \"%1\"").arg(m_name).toUtf8().toStdString();
  if (!autosave->start(path, comment, error)) {
    std::fprintf(stderr, "QarnoLog: autosave off for window \"%s\": %s: %s\n",
                 m_name.toUtf8().constData(), path.c_str(), error.c_str());
    return false;
  }
  for (std::size_t i = 0; i < m_log.count(); ++i) {
    LogConnection& connection = m_log.connection(i);
    autosave->addConnection(connection);
    const PacketStore& store = connection.store();
    std::array<std::u16string, 4> texts;
    for (RecordIndex r = store.first(); r < store.size(); ++r)
      autosave->addPacket(connection, PacketToWriteOf(store, r, texts));
  }
  m_autosave = std::move(autosave);
  flushAutosave();
  return m_autosave != nullptr;
}

QString TfrmLog::autosavePath() const {
  if (!m_autosave || !m_autosave->active()) return {};
  return QFile::decodeName(QByteArray::fromStdString(m_autosave->path()));
}

QString TfrmLog::autosaveFirstPath() const {
  if (!m_autosave) return {};
  const std::vector<std::string> paths = m_autosave->paths();
  if (paths.empty()) return {};
  return QFile::decodeName(QByteArray::fromStdString(paths.front()));
}

std::uint64_t TfrmLog::autosaveUnwritten() const {
  return m_autosaveLost + (m_autosave ? m_autosave->unwrittenPackets() : 0);
}

void TfrmLog::flushAutosave() {
  m_autosaveFlushQueued = false;
  if (!m_autosave) return;
  // The writer thread takes the buffer; a failure it met since the last turn is told here.
  m_autosave->flush();
  std::string error;
  if (m_autosave->poll(error)) return;
  std::fprintf(stderr, "QarnoLog: autosave stopped for window \"%s\": %s: %s\n",
               m_name.toUtf8().constData(), m_autosave->path().c_str(), error.c_str());
  m_autosaveLost += m_autosave->unwrittenPackets();
  m_autosave.reset();
}

}  // namespace qarnolog
