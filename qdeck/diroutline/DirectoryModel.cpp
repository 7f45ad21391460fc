/*
 * Serves a directory tree to Qt views and fills it in only as nodes are opened. All nodes lie in
 * one flat vector; a node's number is its position there, and each model index carries that number
 * as its internal id. Nodes are only appended until Clear, so numbers stay valid while the tree
 * grows. A view asks hasChildren and canFetchMore, then calls fetchMore, which runs lister_ once
 * for the node.
 */
#include "qdeck/diroutline/DirectoryModel.h"

#include <algorithm>

#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

TDirectoryModel::TDirectoryModel(QObject* parent) : QAbstractItemModel(parent) {}

// The reset makes views drop their indexes. Node numbers held elsewhere become invalid too, as
// numbering starts again at 0.
void TDirectoryModel::Clear() {
  beginResetModel();
  nodes_.clear();
  endResetModel();
}

int TDirectoryModel::AddTop(const std::string& text) {
  // Top nodes are in no child list, so the next row is found by counting the nodes without a
  // parent.
  const int row = static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(), [](const Node& n) { return n.parent == kNone; }));
  beginInsertRows(QModelIndex(), row, row);
  Node n;
  n.text = text;
  n.row = row;
  nodes_.push_back(n);
  endInsertRows();
  return static_cast<int>(nodes_.size()) - 1;
}

void TDirectoryModel::AddChildren(int node, const std::vector<std::string>& texts) {
  // An empty list must stop here, because the row range below would end before it starts.
  if (texts.empty()) return;
  const int first = static_cast<int>(nodes_[node].children.size());
  // Qt must hear of the rows before they are added. With 2 children present and 3 new ones, the
  // range is 2 to 4.
  beginInsertRows(IndexOf(node), first, first + static_cast<int>(texts.size()) - 1);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Node n;
    n.text = texts[i];
    n.parent = node;
    n.level = nodes_[node].level + 1;
    n.row = first + static_cast<int>(i);
    nodes_.push_back(n);
    // The parent is looked up by number each time, since push_back may move the vector and leave a
    // kept reference dangling.
    nodes_[node].children.push_back(static_cast<int>(nodes_.size()) - 1);
  }
  endInsertRows();
}

int TDirectoryModel::FindChild(int node, const std::string& text) const {
  for (int c : nodes_[node].children)
    if (nodes_[c].text == text) return c;
  return kNone;
}

// Climbs from the node to its top, then joins the texts in reverse: "DATA" under "C:" gives
// "C:\DATA". kNone gives an empty path.
std::string TDirectoryModel::FullPath(int node) const {
  std::vector<int> chain;
  for (int n = node; n != kNone; n = nodes_[n].parent) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '\\';
    path += nodes_[*it].text;
  }
  return path;
}

QModelIndex TDirectoryModel::IndexOf(int node) const {
  // A number outside the vector gives the invalid index, which Qt takes as the root. parent()
  // relies on this for top nodes.
  if (node < 0 || node >= Count()) return {};
  return createIndex(nodes_[node].row, 0, static_cast<quintptr>(node));
}

int TDirectoryModel::NodeOf(const QModelIndex& index) const {
  if (!index.isValid()) return kNone;
  return static_cast<int>(index.internalId());
}

QModelIndex TDirectoryModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (!parent.isValid()) {
    // Top nodes can lie anywhere among the others, so the row is searched for; below the top, the
    // child list gives it directly.
    for (int i = 0; i < Count(); ++i)
      if (nodes_[i].parent == kNone && nodes_[i].row == row) return IndexOf(i);
    return {};
  }
  const Node& p = nodes_[NodeOf(parent)];
  if (row >= static_cast<int>(p.children.size())) return {};
  return IndexOf(p.children[row]);
}

QModelIndex TDirectoryModel::parent(const QModelIndex& child) const {
  int n = NodeOf(child);
  if (n == kNone) return {};
  return IndexOf(nodes_[n].parent);
}

int TDirectoryModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(), [](const Node& n) { return n.parent == kNone; }));
  return static_cast<int>(nodes_[NodeOf(parent)].children.size());
}

int TDirectoryModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TDirectoryModel::data(const QModelIndex& index, int role) const {
  int n = NodeOf(index);
  if (n == kNone || role != Qt::DisplayRole) return {};
  return msg::ToWidgetText(nodes_[n].text);
}

bool TDirectoryModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return !nodes_.empty();
  const Node& p = nodes_[NodeOf(parent)];
  // A node not yet listed claims to have children, so that a view offers to expand it. Once
  // listed, the real list decides.
  return !p.listed || !p.children.empty();
}

bool TDirectoryModel::canFetchMore(const QModelIndex& parent) const {
  int n = NodeOf(parent);
  return n != kNone && !nodes_[n].listed;
}

void TDirectoryModel::fetchMore(const QModelIndex& parent) {
  int n = NodeOf(parent);
  if (n == kNone || nodes_[n].listed) return;
  if (lister_) lister_(n);
  // Set after the call and through a fresh lookup, because a lister that adds children can move
  // the vector. The node counts as listed even if nothing was added, so it is not asked again.
  nodes_[n].listed = true;
}

}  // namespace quill::qdeck
