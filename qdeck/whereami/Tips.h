// TTipsForm, the "Where am I?" window: ideas of what to do and the tool
// that does each, a map of the tools and the kinds of data they make, and
// the toolbar buttons, with those of the calling program highlighted. It is
// made once at start-up, hidden until asked for, set up afresh each time it
// is shown, and registered as tool 6 while it exists.
#pragma once

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "lexpool.h"
#include "platform/user/Messages.h"
#include "qdeck/support/OutlineRow.h"
#include "qdeck/whereami/TipsTables.h"

namespace quill::qdeck {

class TTipsForm : public QWidget {
  Q_OBJECT

 public:
  explicit TTipsForm(QWidget* owner);
  ~TTipsForm() override;

  // Handlers (the design's events).
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormDestroy();
  void Header1Sized();
  void AnyThingClick(QObject* sender);
  void Outline1DblClick();
  void RunButtonClick();
  void HelpBtnClick();
  void OKBtnClick();

  // Selects a map node (1..31): the map collapsed but for the node's tool.
  void SelectMapNode(int node);
  // The map's selected node; 1 when none is.
  int SelectedNode() const;
  // The node a map row stands for, its row in the map.
  QTreeWidgetItem* NodeItem(int node) const;
  bool NodeExpanded(int node) const;
  // The row description of a node, as it is drawn.
  TOutlineRow RowOf(int node, bool focused) const;
  // A button entry is highlighted (available to the calling program).
  bool EntryAvailable(int entry) const;
  // The height an idea takes in the list.
  int MeasureIdea(int idea) const;

  // Owner drawing of the three lists.
  void ListBox2DrawItem(QPainter& painter, int index, const QRect& rect) const;
  void ButtonsListBoxDrawItem(QPainter& painter, int index, const QRect& rect, bool focused) const;
  void Outline1DrawItem(QPainter& painter, int node, const QRect& rect, bool focused) const;

  user::Hwnd Handle() const { return hwnd_; }

  // Fields.
  tips::TToolNumber RunTool = 3;
  tips::TToolNumber CallingTool = 3;
  tips::TDataKind CurrentDataKind = tips::kNoDataInUse;
  bool NodeChosen = false;
  TButtonOptions ButtonOptions{};
  int16_t ClickedListTag = 0;

  // Controls (objectName: the design name).
  QHeaderView* Header1 = nullptr;
  QWidget* Panel1 = nullptr;
  QGroupBox* TipsGroupBox = nullptr;
  QListWidget* ListBox2 = nullptr;
  QGroupBox* ButtonsGroupBox = nullptr;
  QListWidget* ButtonsListBox = nullptr;
  QTreeWidget* Outline1 = nullptr;
  QWidget* Panel2 = nullptr;
  QPushButton* RunButton = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* OKBtn = nullptr;

  // The pictures: one per button entry, one per map node that shows one.
  std::array<QImage, tips::kButtonEntryCount> ButtonPictures;
  std::array<QImage, tips::kNodeCount + 1> NodePictures;
  TOutlinePictures MapPictures;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildControls();
  void LayoutControls();
  void StartTool();

  QStandardItemModel header_model_;
  std::vector<QTreeWidgetItem*> nodes_;  // by node number; [0] unused
  user::Hwnd hwnd_ = 0;
  bool selecting_ = false;
  bool destroyed_ = false;
};

// The one window while it exists.
TTipsForm* TipsForm();
// Makes it (at start-up; once).
void CreateTipsForm(QWidget* owner);

}  // namespace quill::qdeck
