/*
 * Turns the result tree's notifications into Qt's model signals and answers the view's questions
 * straight from the tree. FFetched decides what the view hears: a node not yet fetched reports no
 * rows, and inserts and removals directly below it are dropped. The tree has to call the
 * listener's begin and end in pairs around a change; since the end calls carry no node, FInserting
 * and FRemoving remember whether the begin was passed on.
 */
#include "ui/result_tree_model.h"

#include <QString>

// The one slot set at the start is the root list's, so top-level rows are visible without a fetch.
TResultTreeModel::TResultTreeModel(TResultTree& Tree, QObject* Parent)
    : QAbstractItemModel(Parent), FTree(Tree), FFetched(1, true) {
    TTreeListener& l = FTree.Listener;
    l.BeginInsertRow = [this](TNodeRef P, int Row) { OnBeginInsertRow(P, Row); };
    l.EndInsertRow = [this] {
        if (!FInserting) return;
        FInserting = false;
        endInsertRows();
    };
    l.BeginRemoveRows = [this](TNodeRef P, int First, int Last) {
        OnBeginRemoveRows(P, First, Last);
    };
    l.EndRemoveRows = [this] {
        if (!FRemoving) return;
        FRemoving = false;
        endRemoveRows();
        // Cleared after the view has dropped the rows. A new node that gets a freed reference must
        // start as not fetched, or its rows would count without having been announced.
        for (TNodeRef n : FForget) FFetched[n] = false;
        FForget.clear();
    };
    l.BeginReset = [this] { beginResetModel(); };
    l.EndReset = [this] {
        // Shrinks the flags back to the root list's slot before endResetModel lets the view ask
        // again.
        FFetched.assign(1, true);
        endResetModel();
    };
}

TResultTreeModel::~TResultTreeModel() {
    // The listener's functions hold this, and the tree outlives the model, so they are emptied
    // here.
    FTree.Listener = {};
}

TNodeRef TResultTreeModel::NodeOf(const QModelIndex& Index) const {
    return Index.isValid() ? TNodeRef(Index.internalId()) : TResultTree::NoNode;
}

QModelIndex TResultTreeModel::IndexOf(TNodeRef Node) const {
    if (Node == TResultTree::NoNode) return {};
    return createIndex(FTree.RowOf(Node), 0, quintptr(Node));
}

void TResultTreeModel::Expand(const QModelIndex& Index) {
    const TNodeRef node = NodeOf(Index);
    if (node != TResultTree::NoNode) FTree.TreeViewExpanding(node);
}

QModelIndex TResultTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
    // hasIndex tests Row against rowCount, so children of a node not yet fetched get no index.
    if (!hasIndex(Row, Column, Parent)) return {};
    return createIndex(Row, Column, quintptr(FTree.Child(NodeOf(Parent), Row)));
}

QModelIndex TResultTreeModel::parent(const QModelIndex& Index) const {
    if (!Index.isValid()) return {};
    return IndexOf(FTree.ParentOf(NodeOf(Index)));
}

int TResultTreeModel::rowCount(const QModelIndex& Parent) const {
    if (Parent.column() > 0) return 0;
    const TNodeRef node = NodeOf(Parent);
    // Stays 0 until the fetch although hasChildren is already true; that difference gives the view
    // an expander and a reason to fetch.
    return Fetched(node) ? FTree.ChildCount(node) : 0;
}

int TResultTreeModel::columnCount(const QModelIndex& /*Parent*/) const {
    return 1;
}

bool TResultTreeModel::hasChildren(const QModelIndex& Parent) const {
    return Parent.column() <= 0 && FTree.ChildCount(NodeOf(Parent)) > 0;
}

bool TResultTreeModel::canFetchMore(const QModelIndex& Parent) const {
    const TNodeRef node = NodeOf(Parent);
    return Parent.column() <= 0 && !Fetched(node) && node != FFetching &&
           FTree.ChildCount(node) > 0;
}

void TResultTreeModel::fetchMore(const QModelIndex& Parent) {
    if (!canFetchMore(Parent)) return;
    // The view may ask again while it hears of these rows.
    const TNodeRef node = NodeOf(Parent);
    // Set before beginInsertRows, whose signal may bring the view back here while FFetched is
    // still false. The flag itself has to change between begin and end: for 3 children, rows 0 to
    // 2 are announced and rowCount goes from 0 to 3.
    FFetching = node;
    beginInsertRows(Parent, 0, FTree.ChildCount(node) - 1);
    if (FFetched.size() <= node) FFetched.resize(size_t(node) + 1);
    FFetched[node] = true;
    endInsertRows();
    FFetching = TResultTree::NoNode;
}

QVariant TResultTreeModel::data(const QModelIndex& Index, int Role) const {
    if (Role != Qt::DisplayRole || !Index.isValid()) return {};
    const std::string_view caption = FTree.Caption(NodeOf(Index));
    return QString::fromLatin1(caption.data(), qsizetype(caption.size()));
}

Qt::ItemFlags TResultTreeModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A placeholder never gets children; the view may skip asking.
    if (!FTree.Record(NodeOf(Index))) f |= Qt::ItemNeverHasChildren;
    return f;
}

void TResultTreeModel::CollectFetchedBelow(TNodeRef Node) {
    FForget.clear();
    // An unfetched node has no fetched nodes below it, so its whole subtree is skipped and the
    // walk stays as small as what the view has opened.
    std::vector<TNodeRef> stack{Node};
    while (!stack.empty()) {
        const TNodeRef n = stack.back();
        stack.pop_back();
        const int count = FTree.ChildCount(n);
        for (int row = 0; row < count; ++row) {
            const TNodeRef c = FTree.Child(n, row);
            if (!Fetched(c)) continue;
            FForget.push_back(c);
            stack.push_back(c);
        }
    }
}

void TResultTreeModel::OnBeginInsertRow(TNodeRef Parent, int Row) {
    if (!Fetched(Parent)) return;
    FInserting = true;
    beginInsertRows(IndexOf(Parent), Row, Row);
}

void TResultTreeModel::OnBeginRemoveRows(TNodeRef Parent, int First, int Last) {
    if (!Fetched(Parent)) return;
    CollectFetchedBelow(Parent);
    FRemoving = true;
    beginRemoveRows(IndexOf(Parent), First, Last);
}
