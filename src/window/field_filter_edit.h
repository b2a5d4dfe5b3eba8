// The Fields box: a line edit for a field filter expression. It checks the text at every change
// and draws it red, with the fault and its place in the tooltip, while it is not valid; a valid
// text is applied once typing pauses (or at once on Return or when the field tree writes it),
// and an invalid one leaves the last valid filter in force. A completer offers field names for
// the word under the cursor. Without the field filter engine the box is shown disabled.
#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>

#include "filter/filter_compose.h"  // ComposeMode

class QCompleter;
class QTimer;

namespace qarnolog {

class FieldFilter;

class FieldFilterEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Typing must pause this long before a valid text is applied.
  static constexpr int kApplyDelayMs = 150;

  explicit FieldFilterEdit(QWidget* parent = nullptr);
  ~FieldFilterEdit() override;

  // False while the text is not a valid expression.
  [[nodiscard]] bool isValid() const { return m_valid; }
  // The filter in force: the last one applied; null for no field filter.
  [[nodiscard]] const std::shared_ptr<const FieldFilter>& filter() const { return m_filter; }
  [[nodiscard]] const QString& appliedText() const { return m_appliedText; }
  [[nodiscard]] QCompleter* fieldCompleter() const { return m_completer; }

 public slots:
  // Writes a tree node's test into the box, combined with its text as `mode` says, and applies
  // it at once. Nothing changes when the test cannot be written.
  void composeField(qarnolog::ComposeMode mode, const QString& name, const QString& value);

 signals:
  // A valid text was applied: its compiled filter, or null for a blank text (no field filter).
  void expressionChanged(std::shared_ptr<const qarnolog::FieldFilter> filter, QString text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Checks the text, shows the result, and applies a valid text now or after the pause.
  void check(bool applyNow);
  void apply();
  // The word being typed before the cursor: a `[name` not yet closed, or a run of word
  // characters; empty inside a quoted string.
  [[nodiscard]] QString wordBeforeCursor() const;
  void offerCompletions();
  void insertCompletion(const QString& completion);

  QCompleter* m_completer = nullptr;  // owned as a child; null without the engine
  QTimer* m_applyTimer = nullptr;     // owned as a child
  bool m_valid = true;
  std::shared_ptr<const FieldFilter> m_pending;  // checked and valid, waiting for the pause
  std::shared_ptr<const FieldFilter> m_filter;
  QString m_appliedText;
  QString m_helpText;
};

}  // namespace qarnolog
