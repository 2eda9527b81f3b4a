#include "engine/result_tree.h"

#include "engine/exchange_combo.h"
#include "engine/spells.h"

#include <string>

namespace {

const std::string ResultCaption(52, ' ');

} // namespace

TResultTree::TResultTree() {
    FNodes.Allocate();
}

TNodeRef TResultTree::Child(TNodeRef Parent, int Row) const {
    TNodeRef n = FNodes[Parent].FirstChild;
    for (; n && Row > 0; --Row) n = FNodes[n].NextSibling;
    return n;
}

int TResultTree::RowOf(TNodeRef Node) const {
    int row = 0;
    for (TNodeRef n = FNodes[FNodes[Node].Parent].FirstChild; n && n != Node;
         n = FNodes[n].NextSibling)
        ++row;
    return row;
}

const TLogItem* TResultTree::Record(TNodeRef Node) const {
    const uint32_t r = FNodes[Node].Record;
    return r ? &FRecords[r - 1] : nullptr;
}

std::string_view TResultTree::Caption(TNodeRef Node) const {
    return Record(Node) ? std::string_view(ResultCaption) : std::string_view();
}

void TResultTree::RefreshConfig() {
    if (GetConfig) FConfig = GetConfig();
}

void TResultTree::ClearResults() {
    RootCount = 0;
    if (Listener.BeginReset) Listener.BeginReset();
    FNodes.Clear();
    FRecords.Clear();
    FStack.clear();
    FNodes.Allocate(); // the hidden root
    if (Listener.EndReset) Listener.EndReset();
}

void TResultTree::RestartSearch(const TBoardCells& Cells, int32_t Level) {
    ClearResults();
    if (OnHideMarkers) OnHideMarkers();
    SearchMoves(NoNode, Cells, true, Level);
}

void TResultTree::SearchMoves(TNodeRef Parent, const TBoardCells& Cells, bool PlayerTurn,
                              int32_t Depth) {
    RefreshConfig();
    Search(Parent, Cells, PlayerTurn, Depth);
}

template <class TCombo>
void TResultTree::RunCombo(TTable& Table, TNodeRef Parent, bool PlayerTurn) {
    TCombo combo(Table);
    combo.SetOnlyProductive(true);
    if constexpr (requires { combo.AcceptRedPrevails; })
        combo.AcceptRedPrevails = FConfig.RedMajority;
    combo.SetPlayerTurn(PlayerTurn);
    combo.OnResult = [this](TCustomCombo& Sender, TLogItem& Item) { OnComboResult(Sender, Item); };
    combo.OnEnd = [this](TCustomCombo& Sender) { OnComboEnd(Sender); };
    combo.ParentNode = Parent;
    combo.Execute();
    Evaluations += combo.Evaluations;
}

void TResultTree::Search(TNodeRef Parent, const TBoardCells& Cells, bool PlayerTurn,
                         int32_t Depth) {
    // 1-2. Nothing to do below depth 1.
    if (Depth <= 0) return;
    // 3. A lone placeholder gives way to the results.
    if (Parent != NoNode && FNodes[Parent].ChildCount == 1 && !Record(FNodes[Parent].FirstChild))
        RemoveChildren(Parent);
    // 4. The generators, shift last; spells only on the user's turns. They share
    //    one board holding a copy of Cells: a search never changes its board.
    TTable table;
    table.Cells = Cells;
    const TMoveKinds combos = FConfig.Combos;
    auto enabled = [&](TMoveKind Kind) {
        return HasMoveKind(combos, Kind) && (Kind == mkExchange || PlayerTurn);
    };
    if (enabled(mkExchange)) RunCombo<TExchangeCombo>(table, Parent, PlayerTurn);
    if (enabled(mkDetonation)) RunCombo<TDetonationCombo>(table, Parent, PlayerTurn);
    if (enabled(mkAAttack)) RunCombo<TAAttackCombo>(table, Parent, PlayerTurn);
    if (enabled(mkRitual)) RunCombo<TRitualCombo>(table, Parent, PlayerTurn);
    if (enabled(mkShift)) RunCombo<TShiftCombo>(table, Parent, PlayerTurn);
    // 5. Depth 1 ends here.
    if (Depth == 1) return;
    // 6. Descend, lowest score first; each visit builds its whole subtree and
    //    only adds below the visited node, so the sibling list stays put.
    const size_t base = FStack.size();
    for (TNodeRef n = FNodes[Parent].FirstChild; n; n = FNodes[n].NextSibling) FStack.push_back(n);
    for (size_t i = FStack.size(); i-- > base;) {
        const TNodeRef node = FStack[i];
        const TLogItem* item = Record(node);
        if (!item) continue;
        Search(node, item->Board, item->PlayerTurn, Depth - 1);
    }
    FStack.resize(base);
}

int32_t TResultTree::ScoreRecord(const TLogItem& Item) const {
    const TPoints& points = FConfig.Points;
    switch (Item.MoveKind) {
    case mkExchange:
        return ScoreGains(points, Item.Gains);
    case mkDetonation:
    case mkShift: {
        int32_t score =
            WrapAdd(ScoreGains(points, Item.SpellGains), ScoreGains(points, Item.Gains));
        if (Item.SpellGains.Skulls > 0 && Item.Gains.Skulls > 0)
            score = WrapAdd(score, points.Turn);
        if (FConfig.RedMajority && RedPrevails(Item.Board)) score = WrapAdd(score, points.Turn);
        return score;
    }
    case mkAAttack:
    case mkRitual:
        return points.Turn;
    }
    return 0;
}

void TResultTree::OnComboResult(TCustomCombo& /*Sender*/, TLogItem& Item) {
    // 1. A move that collected nothing is not filed.
    if (!HasGains(Item.Gains) && !HasGains(Item.SpellGains)) return;
    // 2-4. Keep a scored copy of the record.
    const uint32_t record = FRecords.Allocate();
    TLogItem& kept = FRecords[record];
    kept = Item;
    kept.Score = ScoreRecord(kept);
    // 5. File it at its sorted place under its parent.
    const TNodeRef parent = Item.ParentNode;
    const TNodeRef node = AddNode(parent, record + 1);
    // 6. Only the direct parent learns of its best child.
    if (const uint32_t p = FNodes[parent].Record; parent != NoNode && p) {
        TLogItem& parentItem = FRecords[p - 1];
        if (parentItem.BestChildScore < kept.Score) parentItem.BestChildScore = kept.Score;
    }
    // 7. The placeholder that makes the new node expandable.
    AddNode(node, 0);
}

int32_t TResultTree::TreeViewCompare(TNodeRef Node1, TNodeRef Node2) const {
    const TLogItem* a = Record(Node1);
    const TLogItem* b = Record(Node2);
    if (!a || !b) return -1;
    // Compared, not subtracted: far-apart scores would overflow a difference.
    if (a->Score > b->Score) return -1;
    if (a->Score < b->Score) return 1;
    return 0;
}

TNodeRef TResultTree::AddNode(TNodeRef Parent, uint32_t Record) {
    const TNodeRef node = FNodes.Allocate();
    FNodes[node].Parent = Parent;
    FNodes[node].Record = Record;
    // After every sibling that does not sort behind it: equal scores keep filing order.
    int row = 0;
    TNodeRef prev = NoNode;
    for (TNodeRef n = FNodes[Parent].FirstChild; n && TreeViewCompare(n, node) <= 0;
         n = FNodes[n].NextSibling) {
        prev = n;
        ++row;
    }
    if (Listener.BeginInsertRow) Listener.BeginInsertRow(Parent, row);
    TNodeRef& link = prev ? FNodes[prev].NextSibling : FNodes[Parent].FirstChild;
    FNodes[node].NextSibling = link;
    link = node;
    ++FNodes[Parent].ChildCount;
    if (Listener.EndInsertRow) Listener.EndInsertRow();
    TreeViewAddition(node);
    return node;
}

void TResultTree::TreeViewAddition(TNodeRef Node) {
    if (FNodes[Node].Parent == NoNode) ++RootCount;
}

void TResultTree::RemoveChildren(TNodeRef Node) {
    const uint32_t count = FNodes[Node].ChildCount;
    if (count == 0) return;
    if (Listener.BeginRemoveRows) Listener.BeginRemoveRows(Node, 0, int(count) - 1);
    const size_t base = FStack.size();
    for (TNodeRef n = FNodes[Node].FirstChild; n; n = FNodes[n].NextSibling) FStack.push_back(n);
    FNodes[Node].FirstChild = NoNode;
    FNodes[Node].ChildCount = 0;
    while (FStack.size() > base) {
        const TNodeRef n = FStack.back();
        FStack.pop_back();
        for (TNodeRef c = FNodes[n].FirstChild; c; c = FNodes[c].NextSibling) FStack.push_back(c);
        if (FNodes[n].Record) FRecords.Release(FNodes[n].Record - 1);
        FNodes.Release(n);
    }
    if (Listener.EndRemoveRows) Listener.EndRemoveRows();
}

bool TResultTree::TreeViewExpanding(TNodeRef Node) {
    const TLogItem* item = Record(Node);
    if (item && FNodes[Node].ChildCount == 1) {
        RemoveChildren(Node);
        // The record stays where it is while the level below is filed.
        SearchMoves(Node, item->Board, item->PlayerTurn, 1);
    }
    return true;
}
