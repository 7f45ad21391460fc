// TRememberCombo: a combo box that puts what the user typed at the top of
// its list when the user leaves it, and records whether its text changed.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::qdeck {

class TRememberCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit TRememberCombo(QWidget* parent = nullptr);

  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  int16_t MaxItems() const { return max_items_; }
  void SetMaxItems(int16_t value) { max_items_ = value; }

  // Leaving the box: a text (also an empty one) not among the items becomes
  // the first item; beyond MaxItems the item at position MaxItems goes.
  void DoExit();

  // The text and the items as bytes of the widget code page.
  std::string Text() const;
  void SetText(std::string_view text);
  std::vector<std::string> ItemTexts() const;

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool modified_ = false;
  int16_t max_items_ = 20;
};

}  // namespace quill::qdeck
