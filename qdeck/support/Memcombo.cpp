#include "qdeck/support/Memcombo.h"

#include <QFocusEvent>
#include <QLineEdit>

#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

TRememberCombo::TRememberCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // the box adds texts itself, when it is left
  connect(this, &QComboBox::editTextChanged, this, [this] { modified_ = true; });
}

void TRememberCombo::DoExit() {
  QString text = currentText();
  if (findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  // Inserting must not change the text shown.
  const QSignalBlocker block(this);
  insertItem(0, text);
  if (max_items_ >= 0 && count() > max_items_) removeItem(max_items_);
  setCurrentIndex(0);
  setEditText(text);
}

std::string TRememberCombo::Text() const { return msg::FromWidgetText(currentText()); }

void TRememberCombo::SetText(std::string_view text) { setEditText(msg::ToWidgetText(text)); }

std::vector<std::string> TRememberCombo::ItemTexts() const {
  std::vector<std::string> out;
  for (int i = 0; i < count(); ++i) out.push_back(msg::FromWidgetText(itemText(i)));
  return out;
}

void TRememberCombo::focusOutEvent(QFocusEvent* event) {
  // A popup of the box itself is not leaving it.
  if (event->reason() != Qt::PopupFocusReason) DoExit();
  QComboBox::focusOutEvent(event);
}

}  // namespace quill::qdeck
