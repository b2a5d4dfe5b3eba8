// One connection tab of a log window: the widget that shows one connection of the window's log,
// with the list model over the connection's packet store and the list view, which fills the tab.
#pragma once

#include <QLabel>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "log/packet_log.h"
#include "treegrid/packet_list_model.h"

namespace qarnolog {

class TLogTab : public QWidget {
  Q_OBJECT

 public:
  // Builds the tab around `list` (which it takes as a child and sets up as a report-style
  // packet list with the columns "#" 50, "Date/Time" 140, "Length" 50 and the connection's host
  // columns). The connection must outlive the tab.
  TLogTab(LogConnection& connection, QTableView* list, QWidget* parent = nullptr);
  ~TLogTab() override;

  [[nodiscard]] LogConnection& connection() const { return m_connection; }
  [[nodiscard]] std::uint32_t ConnId() const { return m_connection.ConnId(); }
  [[nodiscard]] bool Closed() const { return m_connection.Closed(); }
  // The tab image: 1 (open connection) or 0 (closed); the window draws it.
  [[nodiscard]] int image() const { return m_image; }
  void setImage(int image) { m_image = image; }

  [[nodiscard]] QTableView* List() const { return m_list; }
  [[nodiscard]] PacketStore& store() { return m_connection.store(); }
  [[nodiscard]] const PacketStore& store() const { return m_connection.store(); }
  [[nodiscard]] PacketListModel* model() const { return m_model.get(); }

  // The bar above the list that says how many earlier packets left memory, and which capture
  // file still holds them (none: not named). Hidden while none left.
  void showDropped(std::uint64_t count, const QString& capturePath);
  [[nodiscard]] QLabel* DroppedBar() const { return m_droppedBar; }

 private:
  LogConnection& m_connection;
  int m_image = 0;
  std::unique_ptr<PacketListModel> m_model;
  QLabel* m_droppedBar;
  QTableView* m_list;
};

}  // namespace qarnolog
