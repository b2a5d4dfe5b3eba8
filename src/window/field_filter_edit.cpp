// The Fields box: checking, the invalid state, applying after a pause, and word completion.
#include "window/field_filter_edit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimer>

#include "window/field_filter_engine.h"

namespace qarnolog {

namespace {

const QColor kInvalidBase(255, 204, 204);

// The filter language's word characters (non-ASCII letters included).
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c.unicode() >= 0x80;
}

// True when `left` ends inside a double-quoted string (an odd count of unescaped quotes).
bool InsideString(QStringView left) {
  bool inside = false;
  for (qsizetype i = 0; i < left.size(); ++i) {
    // A backslash escapes only inside a string. For `a == "x\"y` the first quote opens the string
    // and `\"` is skipped, so the result is true.
    if (inside && left[i] == u'\\' && i + 1 < left.size()) {
      ++i;
    } else if (left[i] == u'"') {
      inside = !inside;
    }
  }
  return inside;
}

}  // namespace

// Every text change, including setText from composeField and insertCompletion, rechecks and
// restarts the single-shot timer, so the filter is applied only after typing pauses for
// kApplyDelayMs, or at once on Return.
FieldFilterEdit::FieldFilterEdit(QWidget* parent) : QLineEdit(parent) {
  m_applyTimer = new QTimer(this);
  m_applyTimer->setSingleShot(true);
  m_applyTimer->setInterval(kApplyDelayMs);
  connect(m_applyTimer, &QTimer::timeout, this, &FieldFilterEdit::apply);
  // When field filters are unavailable the box is disabled and no completer is created, which is
  // why keyPressEvent tests m_completer for null.
  if (!FieldFiltersAvailable()) {
    setEnabled(false);
    setToolTip(QStringLiteral("Field filters are not available in this build"));
    return;
  }
  m_helpText = QStringLiteral(
      "Field filter, e.g. Account == \"alice\" and [Items count] > 5\n"
      "Operators: == != < <= > >= contains matches in {…}; and, or, not");
  setToolTip(m_helpText);
  setPlaceholderText(QStringLiteral("Account == \"alice\""));

  m_completer = new QCompleter(this);
  m_completer->setModel(new QStringListModel(FieldFilterNames(), m_completer));
  m_completer->setCaseSensitivity(Qt::CaseInsensitive);
  m_completer->setCompletionMode(QCompleter::PopupCompletion);
  m_completer->setWidget(this);
  connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
          &FieldFilterEdit::insertCompletion);
  connect(this, &QLineEdit::textEdited, this, &FieldFilterEdit::offerCompletions);
  connect(this, &QLineEdit::textChanged, this, [this] { check(false); });
  connect(this, &QLineEdit::returnPressed, this, [this] { check(true); });
}

FieldFilterEdit::~FieldFilterEdit() = default;

// Nothing changes when ComposeFieldFilter returns no text. Otherwise the composed expression is
// applied at once rather than after the pause.
void FieldFilterEdit::composeField(ComposeMode mode, const QString& name, const QString& value) {
  const std::optional<QString> composed = ComposeFieldFilter(mode, name, value, text());
  if (!composed) return;
  setText(*composed);
  check(true);
}

// An invalid text cancels any pending apply and drops the pending filter. The filter applied last
// stays in force, and the red base and error tooltip show the problem.
void FieldFilterEdit::check(bool applyNow) {
  const FieldFilterCheck checked = CheckFieldFilter(text());
  m_valid = checked.valid;
  // A palette that sets nothing inherits everything; the invalid one sets only its colours.
  QPalette shown;
  if (!m_valid) {
    shown.setColor(QPalette::Base, kInvalidBase);
    shown.setColor(QPalette::Text, Qt::black);
  }
  setPalette(shown);
  setToolTip(m_valid ? m_helpText : checked.message);
  if (!m_valid) {
    m_applyTimer->stop();
    m_pending.reset();
    return;
  }
  m_pending = checked.filter;
  if (applyNow) {
    apply();
  } else {
    m_applyTimer->start();
  }
}

void FieldFilterEdit::apply() {
  m_applyTimer->stop();
  // Applying the same text twice emits nothing, so a Return after the timer already applied the
  // text causes no second run.
  if (!m_valid || text() == m_appliedText) return;
  m_filter = std::move(m_pending);
  m_pending.reset();
  m_appliedText = text();
  emit expressionChanged(m_filter, m_appliedText);
}

// Examples: with the cursor after `Account == "al` the result is empty (inside a string). `[Items
// co` returns `[Items co` (an open bracket without its `]`). `x and Acc` returns `Acc`.
QString FieldFilterEdit::wordBeforeCursor() const {
  const QString all = text();
  const QStringView left = QStringView(all).left(cursorPosition());
  if (InsideString(left)) return {};
  const qsizetype open = left.lastIndexOf(u'[');
  if (open >= 0 && left.indexOf(u']', open) < 0) return left.mid(open).toString();
  qsizetype begin = left.size();
  while (begin > 0 && IsWordChar(left[begin - 1])) --begin;
  return left.mid(begin).toString();
}

void FieldFilterEdit::offerCompletions() {
  const QString word = wordBeforeCursor();
  QAbstractItemView* popup = m_completer->popup();
  if (word.isEmpty()) {
    popup->hide();
    return;
  }
  m_completer->setCompletionPrefix(word);
  // A single completion that equals the typed word, ignoring case, means the name is already
  // complete, so the popup is hidden instead of offered again.
  const bool whole = m_completer->completionCount() == 1 &&
                     m_completer->currentCompletion().compare(word, Qt::CaseInsensitive) == 0;
  if (m_completer->completionCount() == 0 || whole) {
    popup->hide();
    return;
  }
  // No row is preselected, so Enter picks a name only after the user moves to one.
  popup->setCurrentIndex(QModelIndex());
  QRect area = cursorRect();
  // The popup is as wide as the longest name plus the scroll bar, anchored at the cursor.
  area.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width());
  m_completer->complete(area);
}

void FieldFilterEdit::insertCompletion(const QString& completion) {
  const QString word = wordBeforeCursor();
  const int end = cursorPosition();
  // The word always ends at the cursor. With the cursor at 11 and word `Acc`, characters 8 to 11
  // are replaced.
  const int begin = end - static_cast<int>(word.size());
  QString inserted = completion;
  // A bracketed name completed before its own `]` keeps that one.
  if (inserted.endsWith(u']') && end < text().size() && text()[end] == u']') inserted.chop(1);
  QString all = text();
  all.replace(begin, end - begin, inserted);
  setText(all);
  setCursorPosition(begin + static_cast<int>(inserted.size()));
}

// Returning without QLineEdit's handling keeps Return from emitting returnPressed, which would
// apply at once through check(true). It also keeps Tab from moving focus while a name is being
// chosen.
void FieldFilterEdit::keyPressEvent(QKeyEvent* event) {
  // While the popup shows, the keys that choose or dismiss a name are the popup's.
  if (m_completer != nullptr && m_completer->popup()->isVisible()) {
    switch (event->key()) {
      case Qt::Key_Enter:
      case Qt::Key_Return:
      case Qt::Key_Escape:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        event->ignore();
        return;
      default:
        break;
    }
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace qarnolog
