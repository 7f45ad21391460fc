// The folders of one drive as an outline: nodes with a text, a parent and
// ordered children, and a mark whether a node's sub-folders have been
// listed. A Qt item model over the nodes lets a tree view show them; a
// node's folders are listed when the view first opens it.
#pragma once

#include <QAbstractItemModel>
#include <functional>
#include <string>
#include <vector>

namespace quill::qdeck {

class TDirectoryModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  static constexpr int kNone = -1;

  explicit TDirectoryModel(QObject* parent = nullptr);

  // Called for a node whose sub-folders have not been listed, when the view
  // wants its children.
  void SetLister(std::function<void(int node)> lister) { lister_ = std::move(lister); }

  // Removes every node.
  void Clear();
  // The top node (the drive); kNone when there is none.
  int Top() const { return nodes_.empty() ? kNone : 0; }
  int AddTop(const std::string& text);
  // Puts children in as the node's last children, in the order given.
  void AddChildren(int node, const std::vector<std::string>& texts);

  const std::string& Text(int node) const { return nodes_[node].text; }
  int Parent(int node) const { return nodes_[node].parent; }
  int Level(int node) const { return nodes_[node].level; }
  const std::vector<int>& Children(int node) const { return nodes_[node].children; }
  bool Listed(int node) const { return nodes_[node].listed; }
  void SetListed(int node) { nodes_[node].listed = true; }
  // The first child whose text equals text exactly; kNone when none does.
  int FindChild(int node, const std::string& text) const;
  // The texts from the top node down joined by "\" ("d:", "d:\texts").
  std::string FullPath(int node) const;
  int Count() const { return static_cast<int>(nodes_.size()); }

  QModelIndex IndexOf(int node) const;
  int NodeOf(const QModelIndex& index) const;

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  struct Node {
    std::string text;
    int parent = kNone;
    int level = 1;
    int row = 0;  // among its parent's children
    bool listed = false;
    std::vector<int> children;
  };
  std::vector<Node> nodes_;
  std::function<void(int)> lister_;
};

}  // namespace quill::qdeck
