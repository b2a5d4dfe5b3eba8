// TfrmLog: controls and arrangement, layout, tabs and packet storage.
#include "window/f_proto_log.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include <cstdio>
#include <cstdlib>  // std::getenv

#include "capture/log_save.h"
#include "dissector/dissect.h"
#include "log/local_time.h"
#include "log/memory_budget.h"
#include "window/font_choice.h"
#include "window/packet_list_view.h"
#include "window/row_visibility.h"

namespace qarnolog {

namespace {

// Thickness of the handle between the upper area and the dump panel. showLogger subtracts it when
// it splits the height.
constexpr int kHorHandle = 3;
// Thickness of the handle between the field tree and the list panel, subtracted in showLogger when
// it splits the width.
constexpr int kVerHandle = 5;
// Minimum height of the upper area and of the dump panel.
constexpr int kHorMinPane = 100;
// Minimum width of the field tree and of the list panel. With collapsing turned off, neither pane
// can vanish.
constexpr int kVerMinPane = 30;
constexpr int kFindPanelHeight = 29;
// Heights shared by buildControls and placeFieldsBox, so the boxes keep their size when they are
// moved.
constexpr int kEditHeight = 21;
constexpr int kCheckHeight = 17;

// A splitter whose handle is a plain grey bar.
class GreySplitter : public QSplitter {
 public:
  GreySplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

 protected:
  // Every handle the splitter makes is the grey Handle below.
  QSplitterHandle* createHandle() override { return new Handle(orientation(), this); }

 private:
  class Handle : public QSplitterHandle {
   public:
    Handle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent) {}

   protected:
    // Fills the whole handle with one colour and draws nothing else.
    void paintEvent(QPaintEvent*) override {
      QPainter painter(this);
      painter.fillRect(rect(), QColor(128, 128, 128));
    }
  };
};

// The named font where installed, otherwise Qt's closest match for the style hint.
QFont namedFont(const QString& family, QFont::StyleHint hint) {
  // The size is a fixed 11 pixels. For TypeWriter, fixed pitch is also requested, so a substitute
  // font stays monospaced.
  QFont font(family);
  font.setStyleHint(hint);
  font.setPixelSize(11);
  if (hint == QFont::TypeWriter) font.setFixedPitch(true);
  return font;
}

}  // namespace

// The order of steps matters: the observer and the row matcher exist before anything can arrive,
// and the controls exist before they are connected and before the actions use m_pc. The resize
// uses m_layout's defaults, and applyName replaces them later.
TfrmLog::TfrmLog(QString layoutFilePath)
    : QWidget(nullptr, Qt::Window), m_layoutFilePath(std::move(layoutFilePath)) {
  m_log.setObserver(this);
  m_createdUs = NowMicroseconds();
  // The memory limit is read once, when the process's first window is made.
  static const bool limitRead = [] {
    std::string warning;
    MemoryBudget::process().setLimit(
        MemoryLimitFromEnvironment(std::getenv("QARNOLOG_MEMORY_LIMIT"), warning));
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    return true;
  }();
  (void)limitRead;
  setObjectName(QStringLiteral("frmLog"));
  // Together with closeEvent, closing only hides the window. Its owner decides when it is deleted.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFont(namedFont(FontFamily(FontRole::Interface), QFont::SansSerif));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  setWindowIcon(m_images.windowIcon());
  // The arrival hook dereferences this matcher, so it must exist before the first tab does.
  m_rowMatcher = std::make_unique<RowTextMatcher>(m_filter);
  buildControls();
  connectControls();
  buildSaveActions();
  buildNavigationActions();
  resize(m_layout.width, m_layout.height);
}

TfrmLog::~TfrmLog() {
  m_fieldJob.reset();  // its workers stop before anything they were asked about goes
  // Hands what is still buffered to the writer and reports any failure it met, while the window's
  // state is still whole.
  flushAutosave();
  // The tabs go before the connections they show; the log tells nobody while it is destroyed.
  m_log.setObserver(nullptr);
  // Cleared before the tabs are deleted, so tabOf cannot return a tab that is already gone.
  m_lastTab = nullptr;
  while (m_pc->count() > 0) delete m_pc->widget(0);
}

// Builds the widget tree: the vertical splitter stacks the horizontal splitter above the dump
// panel; the horizontal one holds the field tree on the left and, on the right, the tab control
// above the find strip.
void TfrmLog::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  m_splitterHor = new GreySplitter(Qt::Vertical, this);
  m_splitterHor->setObjectName(QStringLiteral("SplitterHor"));
  m_splitterHor->setHandleWidth(kHorHandle);
  m_splitterHor->setChildrenCollapsible(false);
  m_splitterHor->setOpaqueResize(true);
  outer->addWidget(m_splitterHor);

  m_splitterVer = new GreySplitter(Qt::Horizontal, m_splitterHor);
  m_splitterVer->setObjectName(QStringLiteral("SplitterVer"));
  m_splitterVer->setHandleWidth(kVerHandle);
  m_splitterVer->setChildrenCollapsible(false);
  m_splitterVer->setOpaqueResize(true);
  m_splitterVer->setMinimumHeight(kHorMinPane);

  m_vstPkt = new FieldTreeView(m_splitterVer);
  m_vstPkt->setObjectName(QStringLiteral("VstPkt"));
  m_vstPkt->setMinimumWidth(kVerMinPane);

  m_panelCli = new QWidget(m_splitterVer);
  m_panelCli->setObjectName(QStringLiteral("PanelCli"));
  m_panelCli->setMinimumWidth(kVerMinPane);
  auto* cliLayout = new QVBoxLayout(m_panelCli);
  cliLayout->setContentsMargins(0, 0, 0, 0);
  cliLayout->setSpacing(0);

  m_pc = new TPageControl(m_panelCli);
  m_pc->setObjectName(QStringLiteral("PC"));
  m_pc->setIconSize(QSize(16, 16));
  m_pc->setDocumentMode(false);
  cliLayout->addWidget(m_pc, 1);
  // The memory text sits in the tab strip's corner. It is set at once, then refreshed every 500
  // ms.
  m_memoryStatus = new QLabel(m_pc);
  m_memoryStatus->setObjectName(QStringLiteral("MemoryStatus"));
  m_memoryStatus->setContentsMargins(4, 0, 4, 0);
  m_pc->setCornerWidget(m_memoryStatus, Qt::TopRightCorner);
  m_memoryTimer = new QTimer(this);
  m_memoryTimer->setInterval(500);
  connect(m_memoryTimer, &QTimer::timeout, this, &TfrmLog::updateMemoryStatus);
  m_memoryTimer->start();
  updateMemoryStatus();

  m_panelFind = new QWidget(m_panelCli);
  m_panelFind->setObjectName(QStringLiteral("PanelFind"));
  m_panelFind->setFixedHeight(kFindPanelHeight);
  cliLayout->addWidget(m_panelFind);

  // The find strip's children are placed by fixed geometry with no layout. Only the Fields box and
  // the progress bar move later, in placeFieldsBox.
  auto* label1 = new QLabel(QStringLiteral("Filter:"), m_panelFind);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->move(8, 7);
  label1->adjustSize();
  m_checkBoxNot = new QCheckBox(QStringLiteral("Not"), m_panelFind);
  m_checkBoxNot->setObjectName(QStringLiteral("CheckBoxNot"));
  m_checkBoxNot->setGeometry(44, 6, 41, kCheckHeight);
  m_editFilter = new QLineEdit(m_panelFind);
  m_editFilter->setObjectName(QStringLiteral("EditFilter"));
  m_editFilter->setGeometry(88, 4, 209, kEditHeight);
  auto* label2 = new QLabel(QStringLiteral("Find:"), m_panelFind);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->move(336, 7);
  label2->adjustSize();
  m_checkBoxHex = new QCheckBox(QStringLiteral("Hex"), m_panelFind);
  m_checkBoxHex->setObjectName(QStringLiteral("CheckBoxHex"));
  m_checkBoxHex->setGeometry(367, 6, 41, kCheckHeight);
  m_editFind = new QLineEdit(m_panelFind);
  m_editFind->setObjectName(QStringLiteral("EditFind"));
  m_editFind->setGeometry(411, 4, 209, kEditHeight);
  QWidget::setTabOrder(m_checkBoxNot, m_editFilter);
  QWidget::setTabOrder(m_editFilter, m_checkBoxHex);
  QWidget::setTabOrder(m_checkBoxHex, m_editFind);
  auto* label3 = new QLabel(QStringLiteral("Fields:"), m_panelFind);
  label3->setObjectName(QStringLiteral("Label3"));
  label3->move(636, 7);
  label3->adjustSize();
  m_fieldFilterEdit = new FieldFilterEdit(m_panelFind);
  m_fieldFilterEdit->setObjectName(QStringLiteral("EditFields"));
  m_fieldFilterEdit->setGeometry(676, 4, 300, kEditHeight);
  QWidget::setTabOrder(m_editFind, m_fieldFilterEdit);
  m_fieldProgress = new QProgressBar(m_panelFind);
  m_fieldProgress->setObjectName(QStringLiteral("FieldProgress"));
  m_fieldProgress->setGeometry(982, 6, 80, kCheckHeight);
  // takeFieldResults sets the value to progress() times 1000, so the bar counts in thousandths.
  m_fieldProgress->setRange(0, 1000);
  m_fieldProgress->setTextVisible(false);
  m_fieldProgress->hide();
  // The filter catches the strip's resizes, so placeFieldsBox widens the Fields box with it.
  m_panelFind->installEventFilter(this);
  m_fieldTimer = new QTimer(this);
  // A zero interval fires on every turn of the event loop. Each turn does one time-boxed slice of
  // takeFieldResults.
  m_fieldTimer->setInterval(0);
  connect(m_fieldTimer, &QTimer::timeout, this, &TfrmLog::takeFieldResults);

  m_splitterVer->addWidget(m_vstPkt);
  m_splitterVer->addWidget(m_panelCli);
  // When the window resizes, the list panel takes the extra width and the tree keeps its own.
  m_splitterVer->setStretchFactor(0, 0);
  m_splitterVer->setStretchFactor(1, 1);

  m_panelBottom = new QWidget(m_splitterHor);
  m_panelBottom->setObjectName(QStringLiteral("PanelBottom"));
  m_panelBottom->setMinimumHeight(kHorMinPane);
  auto* bottomLayout = new QVBoxLayout(m_panelBottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  m_richEditDump = new DumpView(m_panelBottom);
  m_richEditDump->setObjectName(QStringLiteral("RichEditDump"));
  m_richEditDump->setFont(namedFont(FontFamily(FontRole::Dump), QFont::TypeWriter));
  bottomLayout->addWidget(m_richEditDump);

  m_splitterHor->addWidget(m_splitterVer);
  m_splitterHor->addWidget(m_panelBottom);
  // The upper area takes the extra height and the dump panel keeps its own.
  m_splitterHor->setStretchFactor(0, 1);
  m_splitterHor->setStretchFactor(1, 0);
}

void TfrmLog::applyName(QStringView name, QStringView layoutSection) {
  m_name = name.toString();
  // A null section means the window's name doubles as its section in the layout file.
  m_layoutSection = layoutSection.isNull() ? m_name : layoutSection.toString();
  // Qt reads "[*]" in a title as the modified-state placeholder and shows "[*][*]" as "[*]": the
  // name is shown as given.
  QString caption = m_name + QStringLiteral(" - RUV Analyzer");
  // Example: the name "a[*]" becomes "a[*][*] - RUV Analyzer", which is shown as "a[*] - RUV
  // Analyzer".
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(caption);
  m_layout = ReadLayoutFile(m_layoutFilePath, m_layoutSection);
  move(m_layout.left, m_layout.top);
  // qMax keeps a zero or negative size from the file down to one pixel.
  resize(qMax(1, m_layout.width), qMax(1, m_layout.height));
}

// The window is shown first, so that a platform window with frame margins can exist. If the frame
// is not known yet, m_fitFrame stays set and event() tries again.
void TfrmLog::showLogger() {
  show();
  m_fitFrame = !fitOuterSize();
  if (layout()) layout()->activate();
  const int total = m_splitterHor->height();
  // The layout is activated first, so the splitter's height is current. Example: a height of 600
  // and dumpHeight 150 give 447 above and 150 below.
  m_splitterHor->setSizes({qMax(0, total - kHorHandle - m_layout.dumpHeight), m_layout.dumpHeight});
  const int wide = m_splitterVer->width();
  m_splitterVer->setSizes({m_layout.treeWidth, qMax(0, wide - kVerHandle - m_layout.treeWidth)});
  raise();
  activateWindow();
}

// Stored sizes are outer sizes, so the frame is taken off. Example: 800x600 with margins 8, 31, 8,
// 8 gives 784x561. Returns false while there is no window handle or the margins are all zero.
bool TfrmLog::fitOuterSize() {
  QWindow* window = windowHandle();
  if (window == nullptr) return false;
  const QMargins frame = window->frameMargins();
  if (frame.isNull()) return false;
  resize(qMax(1, m_layout.width - frame.left() - frame.right()),
         qMax(1, m_layout.height - frame.top() - frame.bottom()));
  return true;
}

// Retries on move, resize and activation until a fit succeeds, then stops.
bool TfrmLog::event(QEvent* event) {
  // The stored size is the outer size: once the frame is known, the frame comes off it, so that
  // saving and opening again keeps the window's size.
  if (m_fitFrame && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                     event->type() == QEvent::WindowActivate))
    m_fitFrame = !fitOuterSize();
  return QWidget::event(event);
}

// Stores the outer frame geometry, which is the same measure fitOuterSize expects on reading.
void TfrmLog::saveLayout() const {
  LayoutValues values;
  const QRect frame = frameGeometry();
  values.left = frame.x();
  values.top = frame.y();
  values.width = frame.width();
  values.height = frame.height();
  values.treeWidth = m_vstPkt->width();
  values.dumpHeight = m_panelBottom->height();
  WriteLayoutFile(m_layoutFilePath, m_layoutSection, values);
}

// The close is refused and the window only hidden, so showLogger can bring it back with its tabs
// intact.
void TfrmLog::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

// qobject_cast gives null for an index with no widget, or for a page that is not a TLogTab.
TLogTab* TfrmLog::tab(int index) const {
  return qobject_cast<TLogTab*>(m_pc->widget(index));
}

TLogTab* TfrmLog::activeTab() const {
  return qobject_cast<TLogTab*>(m_pc->currentWidget());
}

TLogTab* TfrmLog::tabOf(const LogConnection& connection) const {
  // Packets come in runs of one connection: the last tab found is tried first.
  if (m_lastTab != nullptr && &m_lastTab->connection() == &connection) return m_lastTab;
  // The cache is updated on every map hit. A miss, for a connection without a tab, leaves it
  // unchanged.
  const auto it = m_tabs.find(&connection);
  if (it == m_tabs.end()) return nullptr;
  m_lastTab = it->second;
  return m_lastTab;
}

TLogTab* TfrmLog::findOpenTab(std::uint32_t connId) const {
  const LogConnection* connection = m_log.findOpen(connId);
  return connection != nullptr ? tabOf(*connection) : nullptr;
}

// The tab is registered in m_tabs before addTab. addTab can change the current tab, and the
// m_changingTab guard keeps PCChange from running meanwhile. The old flag value is restored, so
// nested changes stay guarded.
void TfrmLog::connectionAdded(LogConnection& connection) {
  auto* tab = new TLogTab(connection, new PacketListView);
  SetUpPacketList(tab->List(), m_images);
  connect(tab->List()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, tab](const QModelIndex& current) { ListFocusChanged(*tab, current); });
  // A packet that does not parse passes the filter and the find on arrival; the field filter
  // tests every packet.
  tab->model()->setArrivalHook([this, tab](RecordIndex record) {
    // With no filter of any kind, every arrival is shown without looking at the packet.
    if (!m_filter.active() && !m_find.active() && m_fieldTester == nullptr) return true;
    const PacketStore& store = tab->store();
    // The text filter passes when "contains" differs from "negated". With Not checked, a row
    // holding the text gives true != true, which is false, so the row is hidden.
    const bool textAndFind =
        !store.parsed(record) ||
        ((!m_filter.active() || m_rowMatcher->contains(store, record) != m_filter.negated()) &&
         m_find.passes(store.bytes(record)));
    return textAndFind &&
           (m_fieldTester == nullptr ||
            m_fieldTester->passes(tab->store(), record, m_log.extTypeFor(tab->connection())));
  });
  const int image = connection.Closed() ? ImageList::ClosedConnection : ImageList::OpenConnection;
  tab->setImage(image);
  m_tabs.emplace(&connection, tab);
  tab->List()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tab->List(), &QWidget::customContextMenuRequested, this, [this, tab](const QPoint& at) {
    showListMenu(tab->List()->viewport()->mapToGlobal(at), tab);
  });
  // A running autosave learns of the connection before any of its packets arrive.
  if (m_autosave) m_autosave->addConnection(connection);
  const bool wasChanging = m_changingTab;
  m_changingTab = true;
  const int index =
      m_pc->addTab(tab, m_images.image(image), QStringView(connection.caption()).toString());
  m_changingTab = wasChanging;
  emit tabCreated(index);
}

void TfrmLog::connectionChanged(LogConnection& connection) {
  if (TLogTab* t = tabOf(connection))
    setTabImage(*t, connection.Closed() ? ImageList::ClosedConnection : ImageList::OpenConnection);
}

// The tab is removed from the tab widget first. The next current tab wraps to the first when the
// removed one was last. Example: of three tabs, removing the active index 2 selects 0, and
// removing the active index 1 selects the former index 2, now 1.
void TfrmLog::connectionRemoving(LogConnection& connection) {
  TLogTab* t = tabOf(connection);
  if (t == nullptr) return;
  const int index = m_pc->indexOf(t);
  const bool wasActive = m_pc->currentIndex() == index;
  const bool wasLast = index == m_pc->count() - 1;
  const bool wasChanging = m_changingTab;
  m_changingTab = true;
  m_pc->removeTab(index);
  if (wasActive && m_pc->count() > 0) m_pc->setCurrentIndex(wasLast ? 0 : index);
  m_changingTab = wasChanging;
  // The tree and dump keep their own copies of what they show.
  if (m_shownTab == t) m_shownTab = nullptr;
  // A field-filter run for this tab is stopped, because its rows would be appended to a deleted
  // tab.
  if (m_fieldJobTab == t) {
    m_fieldJob.reset();
    m_fieldJobTab = nullptr;
    m_fieldTimer->stop();
    m_fieldProgress->hide();
  }
  m_tabs.erase(&connection);
  if (m_lastTab == t) m_lastTab = nullptr;
  // Deleted only after every pointer the window keeps to it has been cleared.
  delete t;
}

void TfrmLog::removeTab(TLogTab& tab) {
  // Goes through the log rather than the tab widget.
  m_log.remove(tab.connection());
}

// The autosave flush is coalesced: however many packets arrive, one zero-time timer is queued, and
// flushAutosave clears the flag.
void TfrmLog::packetStored(LogConnection& connection, RecordIndex record) {
  if (TLogTab* t = tabOf(connection)) t->model()->recordAppended(record);
  if (m_autosave && m_autosave->active()) {
    // m_texts is scratch space reused for each stored packet.
    m_autosave->addPacket(connection, PacketToWriteOf(connection.store(), record, m_texts));
    if (!m_autosaveFlushQueued) {
      m_autosaveFlushQueued = true;
      QTimer::singleShot(0, this, &TfrmLog::flushAutosave);
    }
  }
}

// The timer is queued only when the batch goes from empty to non-empty. Duplicates are skipped, so
// each connection is handled once per batch.
void TfrmLog::packetsEvicted(LogConnection& connection) {
  if (m_evicted.empty()) QTimer::singleShot(0, this, &TfrmLog::applyEvictions);
  if (std::find(m_evicted.begin(), m_evicted.end(), &connection) == m_evicted.end())
    m_evicted.push_back(&connection);
}

void TfrmLog::applyEvictions() {
  // The batch is moved out first, so evictions reported during this loop start a new batch with
  // its own timer. clear() then makes the moved-from vector certainly empty.
  const std::vector<const LogConnection*> evicted = std::move(m_evicted);
  m_evicted.clear();
  const QString capture = autosaveFirstPath();
  for (const LogConnection* connection : evicted) {
    TLogTab* t = tabOf(*connection);
    if (t == nullptr) continue;  // removed meanwhile
    t->model()->dropEvicted();
    t->showDropped(t->store().first(), capture);
    // A closed connection whose packets have all left memory loses its tab.
    if (t->Closed() && t->store().empty()) removeTab(*t);
  }
  updateMemoryStatus();
}

// At or above 1 GiB the text is in GiB, otherwise in MiB, with one decimal. Example: 1610612736
// gives "1.5 GiB" and 524288 gives "0.5 MiB".
static QString MemoryText(std::uint64_t bytes) {
  if (bytes >= (std::uint64_t(1) << 30))
    return QStringLiteral("%1 GiB").arg(double(bytes) / double(1 << 30), 0, 'f', 1);
  return QStringLiteral("%1 MiB").arg(double(bytes) / double(1 << 20), 0, 'f', 1);
}

void TfrmLog::updateMemoryStatus() {
  const MemoryBudget& budget = MemoryBudget::process();
  QString text = QStringLiteral("Memory: %1").arg(MemoryText(budget.used()));
  if (budget.limit() != MemoryBudget::kUnlimited)
    text += QStringLiteral(" of %1").arg(MemoryText(budget.limit()));
  if (const std::uint64_t unwritten = autosaveUnwritten())
    text += QStringLiteral(", %1 packets not autosaved").arg(unwritten);
  // The label is set only when its text changes, although the timer calls this every 500 ms.
  if (m_memoryStatus->text() != text) m_memoryStatus->setText(text);
}

void TfrmLog::setTabImage(TLogTab& tab, int image) {
  // Setting the same image again does nothing, including the tab widget's icon.
  if (tab.image() == image) return;
  tab.setImage(image);
  m_pc->setTabIcon(m_pc->indexOf(&tab), m_images.image(image));
}

void TfrmLog::connectControls() {
  std::vector<QIcon> images;
  // The tree gets one icon per ImageList index, from 0 to kCount-1, in order.
  for (int i = 0; i < ImageList::kCount; ++i) images.push_back(m_images.image(i));
  m_vstPkt->setImages(std::move(images));
  // Tree and dump never know each other: the window turns a focused field into a highlight.
  connect(m_vstPkt, &FieldView::fieldFocused, m_richEditDump, &HexDumpView::highlight);
  connect(m_editFilter, &QLineEdit::textChanged, this, &TfrmLog::EditFilterChange);
  connect(m_checkBoxNot, &QCheckBox::clicked, this, &TfrmLog::CheckBoxNotClick);
  connect(m_editFind, &QLineEdit::textChanged, this, &TfrmLog::EditFindChange);
  connect(m_checkBoxHex, &QCheckBox::clicked, this, &TfrmLog::CheckBoxHexClick);
  connect(m_fieldFilterEdit, &FieldFilterEdit::expressionChanged, this,
          &TfrmLog::fieldFilterChanged);
  // The tree's "Filter on this value" entries write into the Fields box, as if typed there.
  connect(m_vstPkt, &FieldView::fieldFilterRequested, m_fieldFilterEdit,
          &FieldFilterEdit::composeField);
  connect(m_pc, &QTabWidget::currentChanged, this, [this] {
    // Tab changes made by the window itself, with m_changingTab set, do not refresh the views.
    if (!m_changingTab) PCChange();
  });
  connect(m_pc, &TPageControl::headerDoubleClicked, this, &TfrmLog::PCDblClick);
}

void TfrmLog::EditFilterChange() {
  m_filter = FilterTest(FilterLowerCase(m_editFilter->text()), m_checkBoxNot->isChecked());
  // The arrivals' matcher is made once per filter, not once per packet.
  m_rowMatcher = std::make_unique<RowTextMatcher>(m_filter);
  apply();
}

void TfrmLog::EditFindChange() {
  m_find = FindTest(m_editFind->text(), m_checkBoxHex->isChecked());
  apply();
}

void TfrmLog::fieldFilterChanged(std::shared_ptr<const FieldFilter> filter, const QString&) {
  m_fieldFilter = std::move(filter);
  m_fieldTester = MakeFieldFilterTester(m_fieldFilter);
  apply();
}

// Each tab's model keeps its own visible rows, so a newly active tab shows its focused packet and
// has the current filters applied again.
void TfrmLog::PCChange() {
  TLogTab* tab = activeTab();
  if (tab == nullptr) return;
  showPacket(tab);
  apply();
}

void TfrmLog::PCDblClick(int index) {
  if (TLogTab* t = tab(index)) removeTab(*t);
}

void TfrmLog::ListFocusChanged(TLogTab& tab, const QModelIndex& current) {
  // While the window moves the selection itself, the model's focused record is left as it is.
  if (m_restoringFocus) return;
  PacketListModel& model = *tab.model();
  if (current.isValid() && current.row() < model.rowCount()) {
    model.setFocusedRecord(model.recordAt(current.row()));
  } else {
    model.setFocusedRecord(std::nullopt);
  }
  if (&tab == activeTab()) showPacket(&tab);
}

// The views are cleared first, so every early return leaves the tree and dump empty with no shown
// tab. Only a resident record is displayed.
void TfrmLog::showPacket(TLogTab* tab) {
  m_richEditDump->clear();
  m_vstPkt->clearTree();
  m_shownTab = nullptr;
  m_findMatch.reset();
  if (tab == nullptr) return;
  const std::optional<RecordIndex> record = tab->model()->focusedRecord();
  if (!record || !tab->store().resident(*record)) return;
  const ByteView bytes = tab->store().bytes(*record);
  m_richEditDump->setDump(HexDumpText(ByteString(bytes.begin(), bytes.end())));
  FieldTree tree;
  DissectBex(tree, bytes, m_log.extTypeFor(tab->connection()));
  m_vstPkt->showTree(std::move(tree));
  m_shownTab = tab;
  m_shownRecord = *record;
  findHighlight(*tab, *record);
}

bool TfrmLog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_panelFind && event->type() == QEvent::Resize) placeFieldsBox();
  return QWidget::eventFilter(watched, event);
}

// Example: a strip 1200 wide with the bar hidden gives a width of max(150, 1200-676-6) = 518. With
// the bar shown, the width is 432 and the bar sits at 1114.
void TfrmLog::placeFieldsBox() {
  constexpr int kLeft = 676, kMinWidth = 150, kProgressWidth = 80, kGap = 6;
  const int progress = m_fieldProgress->isVisible() ? kProgressWidth + kGap : 0;
  const int width = std::max(kMinWidth, m_panelFind->width() - kLeft - kGap - progress);
  m_fieldFilterEdit->setGeometry(kLeft, 4, width, kEditHeight);
  m_fieldProgress->setGeometry(kLeft + width + kGap, 6, kProgressWidth, kCheckHeight);
}

// Returns at once with the timer stopped when no run is active. Otherwise it takes ready rows
// until the time slice is used up or a call yields none, then appends them in one insertion.
void TfrmLog::takeFieldResults() {
  if (!m_fieldJob || m_fieldJobTab == nullptr) {
    m_fieldTimer->stop();
    return;
  }
  // At most about 8 ms of the host's thread per turn: blocks are taken while time is left,
  // then shown in one insertion.
  constexpr qint64 kSliceNs = 6'000'000;
  QElapsedTimer clock;
  clock.start();
  TLogTab* tab = m_fieldJobTab;
  std::vector<RecordIndex> rows;
  while (clock.nsecsElapsed() < kSliceNs && m_fieldJob->takeReady(rows, 4) > 0) continue;
  // Inserting rows can move the list's current index. The guard keeps that from changing the
  // focused record.
  m_restoringFocus = true;
  tab->model()->appendRows(rows);
  m_restoringFocus = false;
  const bool done = m_fieldJob->done();
  m_fieldProgress->setValue(int(m_fieldJob->progress() * 1000));
  if (done) {
    m_fieldJob.reset();
    m_fieldJobTab = nullptr;
    m_fieldTimer->stop();
    m_fieldProgress->hide();
    placeFieldsBox();
    // apply held arrivals while the run went on. They are released only when it is done, and the
    // focused packet is selected again.
    tab->model()->holdArrivals(false);
    reselectFocused(*tab);
  }
  // Records the longest turn seen, measured after all of the work above.
  m_longestFieldSliceNs = std::max(m_longestFieldSliceNs, clock.nsecsElapsed());
}

void TfrmLog::reselectFocused(TLogTab& tab) {
  const std::optional<RecordIndex> focused = tab.model()->focusedRecord();
  if (!focused) return;
  const int row = tab.model()->rowOf(*focused);
  // A focused record that did not pass the filter has no row, so nothing is selected.
  if (row < 0) return;
  m_restoringFocus = true;
  const QModelIndex index = tab.model()->index(row, 0);
  tab.List()->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  tab.List()->scrollTo(index, QAbstractItemView::PositionAtCenter);
  m_restoringFocus = false;
  findHighlight(tab, *focused);
}

void TfrmLog::findHighlight(const TLogTab& tab, RecordIndex record) {
  // Offsets of one packet's match mean nothing in another packet's dump.
  if (m_shownTab != &tab || m_shownRecord != record) return;
  m_findMatch.reset();
  // A record that has left memory has no bytes to search, so it gets no highlight.
  if (!tab.store().resident(record)) return;
  if (const auto match = m_find.firstMatch(tab.store().bytes(record))) {
    m_findMatch = match->first;
    m_richEditDump->highlight(*match);
  }
}

// Two paths. With a field filter, the rows are emptied, arrivals are held, and a background run
// over a snapshot of the resident records starts; takeFieldResults fills the rows in later.
// Otherwise the rows are set at once. The candidates are the text and find results, or all records
// when neither is active.
void TfrmLog::apply() {
  // A new filter, find or tab ends the field filter's run: its results would be stale.
  m_fieldJob.reset();
  m_fieldJobTab = nullptr;
  m_fieldTimer->stop();
  m_fieldProgress->hide();
  placeFieldsBox();
  updateMemoryStatus();
  TLogTab* tab = activeTab();
  if (tab == nullptr) return;
  if (m_fieldFilter != nullptr) {
    PacketListModel& model = *tab->model();
    const PacketStore& store = tab->store();
    const bool all = !m_filter.active() && !m_find.active();
    std::vector<RecordIndex> candidates;
    if (!all) candidates = VisibleRecords(store, m_filter, m_find);
    m_restoringFocus = true;
    model.setVisibleRows({});
    model.holdArrivals(true);
    m_restoringFocus = false;
    m_fieldJob =
        StartFieldFilterJob(m_fieldFilter, store.snapshot(store.first(), store.size()),
                            m_log.extTypeFor(tab->connection()), std::move(candidates), all);
    m_fieldJobTab = tab;
    m_fieldProgress->setValue(0);
    m_fieldProgress->show();
    placeFieldsBox();
    m_fieldTimer->start();
    return;
  }
  // An empty store has no rows to keep in place, so everything is simply shown.
  if (tab->store().empty()) {
    tab->model()->showAll();
    return;
  }
  PacketListModel& model = *tab->model();
  QTableView* list = tab->List();
  const std::optional<RecordIndex> focused = model.focusedRecord();

  // Where the view stands before the rows change: the record at its top, and how many rows
  // below it the focused packet is drawn when it is on screen.
  const int topRow = list->rowAt(0);
  // rowAt gives -1 for an empty list, and topRecord then falls back to 0.
  const RecordIndex topRecord = topRow >= 0 ? model.recordAt(topRow) : 0;
  int focusedOffset = -1;
  if (focused && topRow >= 0) {
    const int row = model.rowOf(*focused);
    const int bottomRow = list->rowAt(list->viewport()->height() - 1);
    // An offset is recorded only when the focused row is on screen. A bottomRow of -1 means the
    // rows end above the viewport's bottom.
    if (row >= topRow && (bottomRow < 0 || row <= bottomRow)) focusedOffset = row - topRow;
  }

  m_restoringFocus = true;
  if (m_filter.active() || m_find.active()) {
    model.setVisibleRows(VisibleRecords(tab->store(), m_filter, m_find));
  } else {
    model.showAll();
  }
  // Rows are hidden and shown in place: the focused packet stays focused, and is selected
  // again when it is among the shown rows.
  const int focusedRow = focused ? model.rowOf(*focused) : -1;
  if (focusedRow >= 0) {
    list->selectionModel()->setCurrentIndex(
        model.index(focusedRow, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The list does not jump: the focused row keeps its place on screen while it stays shown,
  // otherwise the first shown record at or after the old top record becomes the top row.
  int newTop = 0;
  // Example: focused row 40 with top row 30 gives an offset of 10. If the focused row becomes 12,
  // the new top row is 2. Otherwise the old top record's first shown successor is used, clamped to
  // the last row.
  if (focusedRow >= 0 && focusedOffset >= 0) {
    newTop = std::max(0, focusedRow - focusedOffset);
  } else if (topRow >= 0) {
    newTop = model.firstRowFrom(topRecord);
    if (newTop >= model.rowCount()) newTop = std::max(0, model.rowCount() - 1);
  } else if (focusedRow >= 0) {
    newTop = focusedRow;
  }
  // The rows are laid out first, so the scroll bar's range fits the new row count before the value
  // is set. The value set is a row number.
  list->doItemsLayout();
  list->verticalScrollBar()->setValue(newTop);
  m_restoringFocus = false;
  // The find may have changed, so the match in the shown dump is found again.
  if (focused) findHighlight(*tab, *focused);
}

}  // namespace qarnolog
