// Connection tab: list set-up for a packet list that may hold millions of rows.
#include "host/log_tab.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace qarnolog {

namespace {

constexpr int kRowHeight = 18;
constexpr std::array<int, 3> kFixedColumnWidths = {50, 140, 50};

}  // namespace

TLogTab::TLogTab(LogConnection& connection, QTableView* list, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_droppedBar(new QLabel(this)), m_list(list) {
  std::array<QString, 4> titles;
  for (std::size_t k = 0; k < 4; ++k) titles[k] = QStringView(connection.titles()[k]).toString();
  m_model = std::make_unique<PacketListModel>(connection.store(), std::move(titles));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_droppedBar->setObjectName(QStringLiteral("DroppedBar"));
  m_droppedBar->setWordWrap(true);
  m_droppedBar->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_droppedBar->setContentsMargins(6, 3, 6, 3);
  m_droppedBar->setAutoFillBackground(true);
  QPalette bar = m_droppedBar->palette();
  bar.setColor(QPalette::Window, QColor(255, 243, 205));
  bar.setColor(QPalette::WindowText, QColor(0, 0, 0));
  m_droppedBar->setPalette(bar);
  m_droppedBar->hide();
  layout->addWidget(m_droppedBar);
  layout->addWidget(m_list);
  m_list->setObjectName(QStringLiteral("List"));
  m_list->setModel(m_model.get());
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setShowGrid(false);
  m_list->setWordWrap(false);
  m_list->setSortingEnabled(false);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A scroll position is a row index, whatever the style prefers: the window keeps rows in place
  // by it when the filter changes.
  m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

  // Uniform row heights keep the vertical layout O(1) whatever the number of rows.
  QHeaderView* rows = m_list->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kRowHeight);

  QHeaderView* header = m_list->horizontalHeader();
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 0; c < int(kFixedColumnWidths.size()); ++c)
    header->resizeSection(c, kFixedColumnWidths[std::size_t(c)]);
  for (int k = 0; k < 4; ++k)
    header->resizeSection(PacketListModel::ColumnHost1 + k,
                          qMax(0, connection.widths()[std::size_t(k)]));
}

void TLogTab::showDropped(std::uint64_t count, const QString& capturePath) {
  if (count == 0) {
    m_droppedBar->hide();
    return;
  }
  QString text =
      QStringLiteral("%1 earlier packets were dropped to stay within the memory limit").arg(count);
  if (!capturePath.isEmpty())
    text += QStringLiteral("; the autosave file %1 and the files that continue it still hold them")
                .arg(capturePath);
  m_droppedBar->setText(text);
  m_droppedBar->show();
}

TLogTab::~TLogTab() {
  // The view goes before the model it shows, the model before the store it reads.
  delete m_list;
  m_list = nullptr;
}

}  // namespace qarnolog
