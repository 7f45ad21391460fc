// TMyDirectoryOutline: the directory tree of the Choose Texts dialog. It
// shows one drive as a tree of folders, lists a folder's sub-folders when it
// is first opened, keeps a current drive and folder (made the process's
// current ones through the DOS view) and reports every change.
//
// ProhibitedDrives: drive letters the tree refuses. StartingRoot: a folder
// that limits the tree to the way down to it and everything below it; on
// the way down only the folder of the next whole path component is shown.
// A change that cannot be made (no such drive or folder) changes nothing
// and answers false.
#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>
#include <string>

#include "qdeck/diroutline/DirectoryModel.h"
#include "qdeck/support/OutlineRow.h"

namespace quill::qdeck {

enum class TTextCase : uint8_t { tcLowerCase = 0, tcUpperCase = 1, tcAsIs = 2 };

class TMyDirectoryOutline : public QTreeView {
  Q_OBJECT

 public:
  explicit TMyDirectoryOutline(QWidget* parent = nullptr);

  char Drive() const { return drive_; }
  const std::string& Directory() const { return directory_; }
  const std::string& ProhibitedDrives() const { return prohibited_; }
  const std::string& StartingRoot() const { return starting_root_; }
  TTextCase TextCase() const { return text_case_; }

  bool SetDrive(char letter);
  bool SetDirectory(const std::string& path);
  bool SetStartingRoot(const std::string& path);
  void SetProhibitedDrives(const std::string& text);
  void SetTextCase(TTextCase value);
  std::string ApplyTextCase(const std::string& text) const;

  void RebuildTree();
  void WalkToDirectory(const std::string& path);
  void ListOneLevel(int node);
  void ListAllLevels(int node);

  std::function<void()> OnChange;
  std::function<void()> OnDblClick;
  int ItemHeight() const { return 16; }

  TDirectoryModel& Model() { return model_; }
  // The selected node (TDirectoryModel::kNone when none).
  int SelectedNode() const;
  // What row r of the node shows (for drawing and tests).
  TOutlineRow RowOf(int node, bool focused) const;
  TOutlinePictures Pictures;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void ReportChange();
  void Select(int node);

  TDirectoryModel model_;
  char drive_ = 0;
  std::string directory_;
  std::string prohibited_;
  std::string starting_root_;
  TTextCase text_case_ = TTextCase::tcLowerCase;
  bool selecting_ = false;
};

}  // namespace quill::qdeck
