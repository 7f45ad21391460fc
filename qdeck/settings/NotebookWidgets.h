// Small makers of the notebook's controls: each gets its design name as
// objectName and its hint ("short|long": the short part is the tooltip, the
// long part the text of the hint panel).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <string>
#include <string_view>
#include <vector>

#include "qdeck/support/Memcombo.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck::notebook {

// The captions are plain ASCII.
inline QString Caption(const char* text) { return QString::fromLatin1(text); }

inline void SetHint(QWidget* widget, const char* hint) {
  if (!hint) return;
  std::string h = hint;
  std::size_t bar = h.find('|');
  std::string short_hint = bar == std::string::npos ? h : h.substr(0, bar);
  std::string long_hint = bar == std::string::npos ? h : h.substr(bar + 1);
  if (!short_hint.empty()) widget->setToolTip(Caption(short_hint.c_str()));
  widget->setStatusTip(Caption(long_hint.c_str()));
}

template <class W>
W* Named(W* w, const char* name, const char* hint = nullptr) {
  w->setObjectName(QString::fromLatin1(name));
  SetHint(w, hint);
  return w;
}

inline QCheckBox* Check(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
  return Named(new QCheckBox(Caption(caption), parent), name, hint);
}
inline QRadioButton* Radio(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
  return Named(new QRadioButton(Caption(caption), parent), name, hint);
}
inline QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
  auto* b = Named(new QPushButton(Caption(caption), parent), name, hint);
  b->setAutoDefault(false);
  return b;
}
inline QLabel* Label(QWidget* parent, const char* caption, const char* name = nullptr) {
  auto* l = new QLabel(Caption(caption), parent);
  l->setTextFormat(Qt::PlainText);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}
inline QGroupBox* Group(QWidget* parent, const char* title) { return new QGroupBox(Caption(title), parent); }
inline QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi, int step, const char* hint = nullptr) {
  auto* s = Named(new QSpinBox(parent), name, hint);
  s->setRange(lo, hi);
  s->setSingleStep(step);
  return s;
}
inline QListWidget* List(QWidget* parent, const char* name, const char* hint = nullptr) {
  return Named(new QListWidget(parent), name, hint);
}
inline QLineEdit* Edit(QWidget* parent, const char* name, const char* hint = nullptr) {
  return Named(new QLineEdit(parent), name, hint);
}
inline TRememberCombo* Remember(QWidget* parent, const char* name, const char* hint = nullptr) {
  return Named(new TRememberCombo(parent), name, hint);
}
// An editable combo box whose list is fixed.
inline QComboBox* NumberCombo(QWidget* parent, const char* name, const char* hint = nullptr) {
  auto* c = Named(new QComboBox(parent), name, hint);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

inline void AddItems(QListWidget* list, const std::vector<std::string>& items) {
  for (const std::string& s : items) list->addItem(msg::ToWidgetText(s));
}
inline void AddItems(QComboBox* combo, const std::vector<std::string>& items) {
  for (const std::string& s : items) combo->addItem(msg::ToWidgetText(s));
}

// Bytes of a widget's text, through the widget's code page.
inline std::string TextOf(const QLineEdit* e) { return msg::FromWidgetText(e, e->text()); }
inline std::string TextOf(const QComboBox* c) { return msg::FromWidgetText(c, c->currentText()); }
inline std::string TextOf(const QLabel* l) { return msg::FromWidgetText(l, l->text()); }
inline void SetTextOf(QLineEdit* e, std::string_view bytes) {
  QString t = msg::ToWidgetText(e, bytes);
  // A stored text longer than the box takes is shown whole, never cut.
  if (t.size() > e->maxLength()) e->setMaxLength(static_cast<int>(t.size()));
  e->setText(t);
}
inline void SetTextOf(QComboBox* c, std::string_view bytes) { c->setEditText(msg::ToWidgetText(c, bytes)); }
inline void SetTextOf(QLabel* l, std::string_view bytes) { l->setText(msg::ToWidgetText(l, bytes)); }

// Checks a radio button or unchecks it, also the last one of its group.
inline void SetRadio(QRadioButton* r, bool on) {
  if (r->isChecked() == on) return;
  if (!on) {
    bool exclusive = r->autoExclusive();
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(exclusive);
  } else {
    r->setChecked(true);
  }
}

// Selects a list's row and scrolls it to the top, as far as the list scrolls.
inline void SelectAtTop(QListWidget* list, int row) {
  if (row < 0 || row >= list->count()) return;
  list->setCurrentRow(row);
  list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
}

// Lower case, A-Z only.
inline std::string LowerAZ(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace quill::qdeck::notebook
