// The rows of the Choose Texts file list: a model with one placeholder row
// per entry (row i shows entry i, so a sort reorders what the rows show
// while the selection stays on the same rows), and the drawing of a row.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include "qdeck/filelist/DiskSortList.h"

namespace quill::qdeck {

class TChoosTxtDlg;

class TFileListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TFileListModel(QObject* parent) : QAbstractListModel(parent) {}

  // Shows the rows of a list (none while detached).
  void Attach(const TDiskSortList* list);
  void Detach();
  // Adds the rows of entries appended since the last call.
  void Sync();
  // The rows show other entries now (after a sort).
  void Refresh();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const TDiskSortList* list_ = nullptr;
  int rows_ = 0;
};

// LBWrite: the name at the left, the size right-aligned ending one "W"
// before the date column, the date and time in the date column.
class TFileRowDelegate : public QStyledItemDelegate {
 public:
  explicit TFileRowDelegate(TChoosTxtDlg* dlg);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TChoosTxtDlg* dlg_;
};

}  // namespace quill::qdeck
