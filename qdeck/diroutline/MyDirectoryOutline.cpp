/*
 * Keeps a tree of one drive's folders in step with the process's current drive and folder. A new
 * drive, starting root or text case goes through RebuildTree, and a new folder on the same drive
 * through WalkToDirectory, which opens the tree one path component at a time and selects the
 * deepest folder it finds. Nodes are filled by ListOneLevel, which the model reaches through its
 * lister. A selection made in the view comes back through currentChanged into SetDirectory, and
 * selecting_ stops the selections made here from taking that way again.
 */
#include "qdeck/diroutline/MyDirectoryOutline.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "platform/dosfs/DosFs.h"

namespace quill::qdeck {

namespace {

// Only ASCII letters change; other bytes, such as accented letters of a code page, pass through
// whatever the locale.
char UpperAZ(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAZ(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}

// "d:\a\b" -> {"a", "b"}; the drive part is left out.
std::vector<std::string> Components(const std::string& path) {
  std::string p = path;
  if (std::size_t colon = p.find(':'); colon != std::string::npos) p.erase(0, colon + 1);
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound includes p.size(), where substr is still valid and gives an empty part. So "d:\"
  // leaves "\", yields two empty parts that are dropped, and the result is an empty list.
  while (start <= p.size()) {
    std::size_t at = p.find('\\', start);
    std::string part = p.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (!part.empty()) out.push_back(part);
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// A folder to make current: "d:" stands for the drive's root.
std::string AsFolder(const std::string& path) { return path.size() == 2 && path[1] == ':' ? path + "\\" : path; }

// Draws each row from what RowOf says about its node, so branch lines, picture and text come from
// DrawOutlineRow and not from the style. It holds a plain pointer to the tree, which is also its
// QObject parent and so deletes it.
class TOutlineDelegate : public QStyledItemDelegate {
 public:
  explicit TOutlineDelegate(TMyDirectoryOutline* tree) : QStyledItemDelegate(tree), tree_(tree) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int node = tree_->Model().NodeOf(index);
    if (node == TDirectoryModel::kNone) return;
    const bool focused = (option.state & QStyle::State_Selected) != 0;
    painter->setFont(option.font);
    DrawOutlineRow(*painter, option.rect, tree_->RowOf(node, focused), tree_->Pictures);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const int node = tree_->Model().NodeOf(index);
    const int level = node == TDirectoryModel::kNone ? 1 : tree_->Model().Level(node);
    // The indentation is part of the width, as the view's own is 0: a level 2 node with a text 40
    // pixels wide needs 2 + 32 + 2 + 40 + 10 = 86.
    s.setWidth(2 + 16 * level + 2 + QFontMetrics(option.font).horizontalAdvance(index.data().toString()) + 10);
    s.setHeight(tree_->ItemHeight());
    return s;
  }

 private:
  TMyDirectoryOutline* tree_;
};

QImage FolderPicture(bool open) {
  QImage img(16, 16, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the whole square is filled before anything is drawn on
  // it.
  img.fill(QColor(192, 192, 192));
  QPainter p(&img);
  p.setPen(Qt::black);
  p.setBrush(QColor(255, 255, 128));
  if (open) {
    p.drawRect(1, 4, 12, 9);
    p.setBrush(QColor(255, 255, 200));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
  } else {
    p.drawRect(1, 4, 13, 9);
    p.drawLine(2, 3, 6, 3);
  }
  return img;
}

}  // namespace

TMyDirectoryOutline::TMyDirectoryOutline(QWidget* parent) : QTreeView(parent) {
  setModel(&model_);
  setItemDelegate(new TOutlineDelegate(this));
  setHeaderHidden(true);
  setIndentation(0);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setExpandsOnDoubleClick(true);
  // Must be set before RebuildTree below, whose walk lists folders through it.
  model_.SetLister([this](int node) { ListOneLevel(node); });
  Pictures.closed = FolderPicture(false);
  Pictures.open = FolderPicture(true);
  Pictures.leaf = Pictures.closed;
  // The process's current drive and folder to begin with.
  drive_ = LowerAZ(dosfs::CurrentDrive());
  directory_ = ApplyTextCase(dosfs::CurrentFolder());
  // A trailing backslash is dropped except from a root: "d:\texts\" becomes "d:\texts", while
  // "d:\" with its three characters stays.
  if (directory_.size() > 3 && directory_.back() == '\\') directory_.pop_back();
  if (drive_ != 0) RebuildTree();
}

std::string TMyDirectoryOutline::ApplyTextCase(const std::string& text) const {
  std::string out = text;
  if (text_case_ == TTextCase::tcLowerCase) std::transform(out.begin(), out.end(), out.begin(), LowerAZ);
  else if (text_case_ == TTextCase::tcUpperCase) std::transform(out.begin(), out.end(), out.begin(), UpperAZ);
  return out;
}

void TMyDirectoryOutline::ReportChange() {
  if (OnChange) OnChange();
}

void TMyDirectoryOutline::SetProhibitedDrives(const std::string& text) {
  prohibited_.clear();
  // Kept in upper case because SetDrive and SetDirectory look up the upper-case letter. The drive
  // already shown is not checked again.
  for (char c : text) prohibited_.push_back(UpperAZ(c));
  if (prohibited_.size() > 79) prohibited_.resize(79);
}

// Answers false for the drive already shown as well as for a refused one. drive_ and directory_
// are written only after the DOS view has taken the drive and given its folder.
bool TMyDirectoryOutline::SetDrive(char letter) {
  const char upper = UpperAZ(letter);
  if (upper < 'A' || upper > 'Z') return false;
  if (prohibited_.find(upper) != std::string::npos) return false;
  if (drive_ != 0 && UpperAZ(drive_) == upper) return false;
  if (!dosfs::SetCurrentDrive(upper)) return false;
  std::string folder = dosfs::CurrentFolder(upper);
  if (folder.empty()) return false;
  drive_ = ApplyTextCase(std::string(1, letter))[0];
  directory_ = ApplyTextCase(folder);
  if (directory_.size() > 3 && directory_.back() == '\\') directory_.pop_back();
  RebuildTree();
  return true;
}

// The path gets the same form as directory_ (text case, no trailing backslash) before the two are
// compared, and false also means that the folder is already the current one. Prohibited letters
// are tested only when the drive changes.
bool TMyDirectoryOutline::SetDirectory(const std::string& path) {
  if (path.empty()) return false;
  std::string s = ApplyTextCase(path);
  if (s.size() > 3 && s.back() == '\\') s.pop_back();
  if (s == directory_) return false;
  if (s.size() < 2 || s[1] != ':') {
    // A relative folder: the full path through the DOS view.
    std::optional<std::string> full = dosfs::FullDosPath(s);
    if (!full) return false;
    s = ApplyTextCase(*full);
    if (s.size() > 3 && s.back() == '\\') s.pop_back();
    if (s == directory_) return false;
  }
  const char upper = UpperAZ(s[0]);
  const bool same_drive = drive_ != 0 && UpperAZ(drive_) == upper;
  if (!same_drive && prohibited_.find(upper) != std::string::npos) return false;
  // Comes before any change to the tree, so a folder the DOS view refuses leaves the tree and
  // directory_ as they were.
  if (!dosfs::SetCurrentFolder(AsFolder(s))) return false;
  if (same_drive) {
    // Set before the walk, which may replace it with a shallower folder; the report comes last so
    // that OnChange reads the final value.
    directory_ = s;
    WalkToDirectory(s);
    ReportChange();
    return true;
  }
  drive_ = 0;  // a new drive: SetDrive takes it with the folder just made current
  return SetDrive(s[0]);
}

bool TMyDirectoryOutline::SetStartingRoot(const std::string& path) {
  if (path.empty()) return false;
  std::string root = ApplyTextCase(path);
  if (root.size() > 3 && root.back() == '\\') root.pop_back();
  if (root.size() < 2 || root[1] != ':') return false;
  if (!dosfs::SetCurrentFolder(AsFolder(root))) return false;
  // Set before SetDirectory, because ListOneLevel reads it while the tree is walked.
  starting_root_ = root;
  // SetDirectory also answers false when the root is already the current folder, so that case is
  // told apart by comparing the two.
  if (!SetDirectory(starting_root_) && !SameIgnoringCase(directory_, starting_root_)) return false;
  // The tree may already show more than the root allows.
  RebuildTree();
  return true;
}

void TMyDirectoryOutline::SetTextCase(TTextCase value) {
  if (value == text_case_) return;
  text_case_ = value;
  // The stored values may have lost their own case, so it can only come from the DOS view again;
  // the other two cases are made from what is stored.
  if (value == TTextCase::tcAsIs) {
    drive_ = dosfs::CurrentDrive();
    directory_ = dosfs::CurrentFolder();
  } else {
    drive_ = ApplyTextCase(std::string(1, drive_))[0];
    directory_ = ApplyTextCase(directory_);
  }
  if (directory_.size() > 3 && directory_.back() == '\\') directory_.pop_back();
  RebuildTree();
}

// Drops all nodes, so node numbers and indexes kept from before are no longer valid. With drive_
// at 0 the tree stays empty and nothing is reported.
void TMyDirectoryOutline::RebuildTree() {
  model_.Clear();
  if (drive_ == 0) return;
  model_.AddTop(ApplyTextCase(std::string(1, drive_) + ":"));
  WalkToDirectory(directory_);
  ReportChange();
}

void TMyDirectoryOutline::Select(int node) {
  // setCurrentIndex calls currentChanged before it returns; without the flag that would start
  // another SetDirectory in the middle of a walk.
  selecting_ = true;
  QModelIndex index = model_.IndexOf(node);
  setCurrentIndex(index);
  scrollTo(index);
  selecting_ = false;
}

void TMyDirectoryOutline::WalkToDirectory(const std::string& path) {
  int current = model_.Top();
  if (current == TDirectoryModel::kNone) return;
  bool stopped = false;
  // FindChild compares exactly, so the path needs the same text case as the node texts.
  for (const std::string& name : Components(ApplyTextCase(path))) {
    // The children must be in the model before the node is expanded and searched.
    if (!model_.Listed(current)) model_.fetchMore(model_.IndexOf(current));
    expand(model_.IndexOf(current));
    int child = model_.FindChild(current, name);
    if (child == TDirectoryModel::kNone) {
      stopped = true;
      break;
    }
    current = child;
  }
  Select(current);
  if (stopped) {
    // A hidden, missing or out-of-root folder on the way: the deepest folder
    // found becomes the folder, so the tree and the listing agree.
    directory_ = model_.FullPath(current);
    // AsFolder matters when not even the first component was found: "d:" alone would mean the
    // drive's current folder, not its root.
    dosfs::SetCurrentFolder(AsFolder(directory_));
  }
}

void TMyDirectoryOutline::ListOneLevel(int node) {
  std::string path = model_.FullPath(node);
  if (path.empty() || path.back() != '\\') path += '\\';
  // Above the starting root only the next folder on the way down is shown;
  // names are matched as whole components.
  std::string only;
  bool nothing = false;
  // The root limits only its own drive. With the root "d:\a\b", listing "d:" shows only "a",
  // "d:\a" shows only "b", "d:\a\b" and below show everything, and "d:\x" shows nothing.
  if (!starting_root_.empty() && UpperAZ(starting_root_[0]) == UpperAZ(path[0])) {
    std::vector<std::string> root = Components(starting_root_);
    std::vector<std::string> here = Components(path);
    bool inside = here.size() >= root.size();
    std::size_t common = std::min(here.size(), root.size());
    for (std::size_t i = 0; i < common; ++i)
      if (!SameIgnoringCase(here[i], root[i])) nothing = true;
    if (!nothing && !inside) only = root[here.size()];
  }
  if (nothing) {
    // Marked although it stays empty, so that WalkToDirectory and ListAllLevels do not list it
    // again.
    model_.SetListed(node);
    return;
  }
  std::vector<std::string> names;
  dosfs::Search search;
  dosfs::SearchEntry e;
  for (int rc = search.FindFirst(path + "*.*", dosfs::kAttrDirectory, &e); rc == 0; rc = search.FindNext(&e)) {
    // The directory attribute is tested on each entry, since a DOS search for it returns plain
    // files too. The test on "." drops "." and "..", and with them any folder whose name starts
    // with a dot.
    if (!(e.attr & dosfs::kAttrDirectory) || e.name.empty() || e.name[0] == '.') continue;
    if (!only.empty() && !SameIgnoringCase(e.name, only)) continue;
    names.push_back(ApplyTextCase(e.name));
  }
  search.FindClose();
  std::stable_sort(names.begin(), names.end());
  // Marked before the rows go in, so that whatever the insertion sets off already finds the node
  // listed.
  model_.SetListed(node);
  model_.AddChildren(node, names);
}

void TMyDirectoryOutline::ListAllLevels(int node) {
  if (!model_.Listed(node)) ListOneLevel(node);
  // Loops over a copy: Children refers into the model's node vector, which can move when the
  // recursion adds nodes.
  for (int c : std::vector<int>(model_.Children(node))) ListAllLevels(c);
}

int TMyDirectoryOutline::SelectedNode() const { return model_.NodeOf(currentIndex()); }

TOutlineRow TMyDirectoryOutline::RowOf(int node, bool focused) const {
  TOutlineRow row;
  row.level = model_.Level(node);
  // One column for each level above the node: for a level 3 node its parent sets column 1 and the
  // top node column 0, each true when the branch climbed from is not that ancestor's last child.
  row.continues.assign(static_cast<std::size_t>(std::max(0, row.level - 1)), false);
  // Column i: does the ancestor at level i have a child below this row?
  int child = node;
  for (int a = model_.Parent(node); a != TDirectoryModel::kNone; child = a, a = model_.Parent(a)) {
    const std::vector<int>& kids = model_.Children(a);
    row.continues[static_cast<std::size_t>(model_.Level(a) - 1)] = !kids.empty() && kids.back() != child;
  }
  // Looks only at children already in the model, so a folder not listed yet counts as having none.
  row.has_children = !model_.Children(node).empty();
  row.expanded = row.has_children && isExpanded(model_.IndexOf(node));
  row.focused = focused;
  row.text = model_.Text(node);
  return row;
}

void TMyDirectoryOutline::mouseDoubleClickEvent(QMouseEvent* e) {
  // The base class goes first, so the node has been opened or closed by the time OnDblClick runs.
  QTreeView::mouseDoubleClickEvent(e);
  if (OnDblClick) OnDblClick();
}

void TMyDirectoryOutline::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  if (selecting_) return;
  int node = model_.NodeOf(current);
  if (node != TDirectoryModel::kNone) SetDirectory(model_.FullPath(node));
}

}  // namespace quill::qdeck
