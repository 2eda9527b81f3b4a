// The item model a tree view reads the result tree through.
//
// A thin adapter: every index carries its node's reference, and the model
// keeps no copy of the tree. A deep search files hundreds of thousands of
// results, so the view learns of a node's children only once it asks for
// them (canFetchMore/fetchMore, called when the node is first opened). Until
// then the node merely reports that it has children. Changes below nodes the
// view has never opened reach no Qt code at all; changes below opened nodes
// arrive as single-row inserts at their sorted place and whole-level
// removals, and clearing the tree is one model reset.
#pragma once

#include "engine/result_tree.h"

#include <QAbstractItemModel>

#include <vector>

class TResultTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // Binds Tree's listener for the model's lifetime; Tree must outlive it.
    explicit TResultTreeModel(TResultTree& Tree, QObject* Parent = nullptr);
    ~TResultTreeModel() override;

    TResultTree& Tree() const { return FTree; }
    // The node of Index, or NoNode for the invalid index (the root list).
    TNodeRef NodeOf(const QModelIndex& Index) const;
    QModelIndex IndexOf(TNodeRef Node) const;
    // The tree's expansion of Index's node (one level searched on demand when
    // it has a single child). Bound to the view's expanded signal, so it runs
    // on every opening as the tree asks.
    void Expand(const QModelIndex& Index);

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Index) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    bool hasChildren(const QModelIndex& Parent = {}) const override;
    bool canFetchMore(const QModelIndex& Parent) const override;
    void fetchMore(const QModelIndex& Parent) override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    // True when the view knows Node's children. Holds for the root list always,
    // and for a node only while it holds for its parent.
    bool Fetched(TNodeRef Node) const { return Node < FFetched.size() && FFetched[Node]; }
    // Lists in FForget the fetched nodes below Node, whose children are about
    // to go; their references may be reused once the removal is done.
    void CollectFetchedBelow(TNodeRef Node);
    void OnBeginInsertRow(TNodeRef Parent, int Row);
    void OnBeginRemoveRows(TNodeRef Parent, int First, int Last);

    TResultTree& FTree;
    std::vector<bool> FFetched; // by node reference
    bool FInserting = false;    // a forwarded insert is open
    bool FRemoving = false;     // a forwarded removal is open
    std::vector<TNodeRef> FForget;
    TNodeRef FFetching = TResultTree::NoNode; // the node whose rows fetchMore is showing
};
