// The Current Settings view (TAllSettingsDlg, "Current Settings"): the
// suite's settings with their values, one a line, under the headings of the
// defaults file's sections. Modal; made for each request and freed when it
// closes. The list is built anew each time the view becomes the active
// window, so a change made meanwhile shows on return.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::qdeck {

inline constexpr int16_t kCouldntFindTagsHelp = 465;

class TAllSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TAllSettingsDlg(QWidget* parent = nullptr);
  ~TAllSettingsDlg() override;

  QListWidget* SetsLB;
  QPushButton* OKBtn;
  QPushButton* TextBitBtn;
  QPushButton* TagsBitBtn;
  QPushButton* LBitBtn;
  QPushButton* KWBitBtn;
  QPushButton* QBitBtn;

  // The list positions of the section headings, recorded while it is built.
  int16_t TagsHeadingIndex = 0;
  int16_t TextHeadingIndex = 0;
  int16_t LinescanHeadingIndex = 0;
  int16_t SalientaHeadingIndex = 0;
  int16_t TallyrexHeadingIndex = 0;

  // Builds the list from the live settings.
  void FormActivate();
  // Selects the heading of a jump button and makes it the top line.
  void BtnClick(QObject* sender);
  void OKBtnClick();

  // The lines as bytes, as the list shows them.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  void Add(std::string line);
  std::vector<std::string> lines_;
  bool building_ = false;
  bool couldnt_find_reported_ = false;
};

// A line is a heading when it holds no letter a-z (an empty line too).
bool IsHeadingLine(std::string_view line);

// Draws the lines: headings bold at the left edge + 5, the others normal
// at + 20, each at the top of its row; rows are 18 pixels high.
class TSetsLBDrawItem : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kRowHeight = 18;
  static int Indent(std::string_view line) { return IsHeadingLine(line) ? 5 : 20; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The open view, null when none.
extern TAllSettingsDlg* AllSettingsDlg;

// Shows a new view modally, owned by `owner`; frees it after.
void ShowAllSettingsDlg(QWidget* owner);

}  // namespace quill::qdeck
