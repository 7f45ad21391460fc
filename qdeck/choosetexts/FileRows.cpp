/*
 * Supplies the rows of the file list and paints them. TFileListModel keeps only a row count that
 * follows the attached TDiskSortList; its data is a blank, and the real texts are fetched at paint
 * time. TFileRowDelegate passes each paint to DrawRow of the dialog, which takes the name, size
 * and date of that row from Entries through RowTextsOf. Since the list can change apart from the
 * model, Sync must be called after entries are added, and Detach before the list is cleared or
 * replaced.
 */
#include "qdeck/choosetexts/FileRows.h"

#include <QPainter>
#include <algorithm>
#include <ctime>

#include "base/Genutils.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/choosetexts/ChooseTextsDialog.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

// Detaching first resets the view, so rows of the old list are gone before rows of the new one are
// inserted. The model keeps a bare pointer and does not own the list.
void TFileListModel::Attach(const TDiskSortList* list) {
  Detach();
  list_ = list;
  Sync();
}

void TFileListModel::Detach() {
  if (rows_ > 0 || list_) {
    beginResetModel();
    list_ = nullptr;
    rows_ = 0;
    endResetModel();
  }
}

// Growth is announced as an insertion, which keeps the selection; a shrunken list causes a full
// reset, which drops it. With 10 rows known and 13 entries in the list, rows 10 to 12 are
// inserted.
void TFileListModel::Sync() {
  const int count = list_ ? list_->Count() : 0;
  if (count > rows_) {
    beginInsertRows(QModelIndex(), rows_, count - 1);
    rows_ = count;
    endInsertRows();
  } else if (count < rows_) {
    beginResetModel();
    rows_ = count;
    endResetModel();
  }
}

// A sort leaves the count alone, so Sync alone would not repaint anything; dataChanged makes the
// view draw the rows again.
void TFileListModel::Refresh() {
  Sync();
  if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1));
}

// A valid parent has no children, which keeps the model a flat list.
int TFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.isValid() && index.row() < rows_) return QStringLiteral(" ");
  return {};
}

// Splits a packed DOS date and time, date in the high 16 bits and time in the low 16. 0x285D68A5
// gives day 29, month 2, year 20 + 1980 = 2000 and time 13:05:10.
std::string FileDateText(uint32_t packed) {
  const int day = static_cast<int>((packed >> 16) & 0x1F);
  const int month = static_cast<int>((packed >> 21) & 0x0F);
  const int year = static_cast<int>((packed >> 25) & 0x7F) + 1980;
  // Seconds are stored halved in five bits, so values up to 62 can turn up; the range test below
  // catches those above 59.
  const int sec = static_cast<int>(packed & 0x1F) * 2;
  const int min = static_cast<int>((packed >> 5) & 0x3F);
  const int hour = static_cast<int>((packed >> 11) & 0x1F);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The bit fields can hold values that are no date or time. A packed value of 0, for instance,
  // has month 0 and gives "***".
  if (month < 1 || month > 12 || day < 1 || hour > 23 || min > 59 || sec > 59) return "***";
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return "***";
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  // The weekday, for pictures that name it.
  std::tm probe = t;
  // timegm fills in tm_wday as it normalizes its argument, so it works on a copy and t keeps the
  // fields as unpacked. If it fails, the weekday stays 0.
  probe.tm_isdst = -1;
  probe.tm_hour = 12;
  if (timegm(&probe) != -1) t.tm_wday = probe.tm_wday;
  std::string text = FormatDateText(t, sysinfo::ShortDateFormat());
  // A time of exactly midnight is left out and the date stands alone.
  if (hour != 0 || min != 0 || sec != 0)
    text += " " + FormatTimeText(t, sysinfo::LongTimeFormat(), sysinfo::TimeAMString(), sysinfo::TimePMString());
  return text;
}

TFileRowDelegate::TFileRowDelegate(TChoosTxtDlg* dlg) : QStyledItemDelegate(dlg), dlg_(dlg) {}

// The row height comes from the folder outline, so both lists have rows of the same height.
QSize TFileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), dlg_->MyDirectoryOutline1->ItemHeight());
}

void TFileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  dlg_->DrawRow(*painter, option.rect, index.row(), selected);
}

// A row outside the list gives three empty texts instead of an error.
TChoosTxtDlg::RowTexts TChoosTxtDlg::RowTextsOf(int32_t row) const {
  RowTexts t;
  if (!Entries || row < 0 || row >= Entries->Count()) return t;
  const TSearchRecHolder& h = Entries->At(row);
  t.name = h.Name();
  t.size = FormatThousands(h.Size());
  t.date = FileDateText(h.Date());
  return t;
}

// The background is filled even for a row past the end of Entries, which can happen while the
// model's count lags behind the list. The painter is shared with the view, so its pen and font are
// restored at the end.
void TChoosTxtDlg::DrawRow(QPainter& painter, const QRect& rect, int32_t row, bool selected) const {
  const QPalette& pal = FilenamesListBox->palette();
  painter.save();
  painter.fillRect(rect, selected ? pal.highlight() : pal.base());
  if (Entries && row < Entries->Count()) {
    painter.setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter.setFont(FilenamesListBox->font());
    const RowTexts t = RowTextsOf(row);
    const QFontMetrics m(painter.font());
    // x is the left edge of the date column. With header sections of 120 and 80 and a "W" 11 wide,
    // x is 200 from the left and the size ends at 189; a size 40 wide starts at 149, and the name
    // gets 189 - 40 - 4 = 145 pixels.
    const int x = rect.left() + Header3->sectionSize(0) + Header3->sectionSize(1);
    const QString size = msg::ToWidgetText(t.size);
    const int size_width = m.horizontalAdvance(size);
    const int size_right = x - m.horizontalAdvance("W");
    // A long name stops short of the size.
    painter.drawText(rect.left(), rect.top(), std::max(0, size_right - size_width - 4 - rect.left()), rect.height(),
                     Qt::AlignLeft | Qt::AlignTop, msg::ToWidgetText(t.name));
    painter.drawText(size_right - size_width, rect.top(), size_width + 1, rect.height(), Qt::AlignLeft | Qt::AlignTop,
                     size);
    painter.drawText(x, rect.top(), rect.right() - x + 1, rect.height(), Qt::AlignLeft | Qt::AlignTop,
                     msg::ToWidgetText(t.date));
  }
  painter.restore();
}

}  // namespace quill::qdeck
