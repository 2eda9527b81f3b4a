#include "engine/result_tree.h"

#include "engine/exchange_combo.h"
#include "engine/spells.h"

#include <new>
#include <string>
#include <utility>

namespace {

const std::string ResultCaption(52, ' ');

// The holder's bit of a packed record that stands for the placeholder child.
constexpr uint8_t PlaceholderFlag = 0x80;

} // namespace

TResultTree::TResultTree() {
    FNodes.Allocate();
}

bool TResultTree::HasPlaceholder(TNodeRef Node) const {
    return !IsPlaceholder(Node) && (FNodes[Node].Record.Flags & PlaceholderFlag) != 0;
}

int TResultTree::SetPlaceholder(TNodeRef Node, bool On) {
    uint8_t& flags = FNodes[Node].Record.Flags;
    if (((flags & PlaceholderFlag) != 0) == On) return 0;
    flags = uint8_t(On ? flags | PlaceholderFlag : flags & ~PlaceholderFlag);
    return On ? 1 : -1;
}

int TResultTree::ChildCount(TNodeRef Node) const {
    if (IsPlaceholder(Node)) return 0;
    return int(FNodes[Node].ChildCount) + (HasPlaceholder(Node) ? 1 : 0);
}

// A placeholder sorts before any result, so it is row 0 when there is one.
TNodeRef TResultTree::Child(TNodeRef Parent, int Row) const {
    if (IsPlaceholder(Parent)) return NoNode;
    if (HasPlaceholder(Parent)) {
        if (Row == 0) return Parent | PlaceholderBit;
        --Row;
    }
    TNodeRef n = FNodes[Parent].FirstChild;
    for (; n && Row > 0; --Row) n = FNodes[n].NextSibling;
    return n;
}

TNodeRef TResultTree::ParentOf(TNodeRef Node) const {
    return IsPlaceholder(Node) ? Node & ~PlaceholderBit : FNodes[Node].Parent;
}

int TResultTree::RowOf(TNodeRef Node) const {
    if (IsPlaceholder(Node)) return 0;
    const TNodeRef parent = FNodes[Node].Parent;
    int row = HasPlaceholder(parent) ? 1 : 0;
    for (TNodeRef n = FNodes[parent].FirstChild; n && n != Node; n = FNodes[n].NextSibling) ++row;
    return row;
}

std::optional<TLogItem> TResultTree::Record(TNodeRef Node) const {
    if (Node == NoNode || IsPlaceholder(Node)) return std::nullopt;
    return UnpackRecord(FNodes[Node].Record, FNodes[Node].Parent);
}

std::string_view TResultTree::Caption(TNodeRef Node) const {
    return Node == NoNode || IsPlaceholder(Node) ? std::string_view()
                                                 : std::string_view(ResultCaption);
}

void TResultTree::Clear() {
    RootCount = 0;
    FNodes.Clear();
    FPlaceholders = 0;
    FStack.clear();
    FNodes.Allocate(); // the hidden root
}

void TResultTree::ClearResults() {
    if (Listener.BeginReset) Listener.BeginReset();
    Clear();
    if (Listener.EndReset) Listener.EndReset();
}

void TResultTree::Adopt(TResultTree& Other) {
    if (&Other == this) return;
    if (Listener.BeginReset) Listener.BeginReset();
    FNodes.Swap(Other.FNodes);
    std::swap(FPlaceholders, Other.FPlaceholders);
    std::swap(RootCount, Other.RootCount);
    Evaluations += Other.Evaluations;
    Other.Evaluations = 0;
    Other.Clear();
    FStack.clear();
    if (Listener.EndReset) Listener.EndReset();
}

void TResultTree::Absorb(const TFiler& F) {
    Evaluations += F.Evaluations;
    FPlaceholders = uint32_t(int64_t(FPlaceholders) + F.Placeholders);
}

void TResultTree::RestartSearch(const TBoardCells& Cells, int32_t Level) {
    ClearResults();
    SearchMoves(NoNode, Cells, true, Level);
}

void TResultTree::SearchMoves(TNodeRef Parent, const TBoardCells& Cells, bool PlayerTurn,
                              int32_t Depth) {
    TFiler filer;
    Search(filer, Parent, Cells, PlayerTurn, Depth);
    Absorb(filer);
}

template <class TCombo>
void TResultTree::RunCombo(TFiler& F, TTable& Table, TNodeRef Parent, bool PlayerTurn) {
    TCombo combo(Table);
    combo.SetOnlyProductive(true);
    if constexpr (requires { combo.AcceptRedPrevails; })
        combo.AcceptRedPrevails = FConfig.RedMajority;
    combo.SetPlayerTurn(PlayerTurn);
    combo.OnResult = [this, &F](TCustomCombo& Sender, TLogItem& Item) { File(F, Sender, Item); };
    combo.OnEnd = [this](TCustomCombo& Sender) { OnComboEnd(Sender); };
    combo.ParentNode = Parent;
    combo.Execute();
    F.Evaluations += combo.Evaluations;
}

void TResultTree::Search(TFiler& F, TNodeRef Parent, const TBoardCells& Cells, bool PlayerTurn,
                         int32_t Depth) {
    // Nothing to do below depth 1.
    if (Depth <= 0) return;
    FileLevel(F, Parent, Cells, PlayerTurn);
    // Depth 1 ends here.
    if (Depth == 1) return;
    // Descend, lowest score first; each visit builds its whole subtree and
    // only adds below the visited node, so the sibling list stays put.
    const size_t base = FStack.size();
    for (TNodeRef n = FNodes[Parent].FirstChild; n; n = FNodes[n].NextSibling) FStack.push_back(n);
    for (size_t i = FStack.size(); i-- > base;) {
        const TNodeRef node = FStack[i];
        const TPackedRecord& record = FNodes[node].Record;
        Search(F, node, ToCells(UnpackBoard(record)), record.PlayerTurn(), Depth - 1);
    }
    FStack.resize(base);
}

void TResultTree::FileLevel(TFiler& F, TNodeRef Parent, const TBoardCells& Cells, bool PlayerTurn) {
    // Room for the whole level before anything changes.
    if (!F.Cursor) {
        FNodes.Reserve(MaxLevelResults);
    } else if (!FNodes.ReserveShared(*F.Cursor, MaxLevelResults)) {
        F.Full = true;
        return;
    }
    // A lone placeholder gives way to the results.
    if (Parent != NoNode && HasPlaceholder(Parent) && FNodes[Parent].ChildCount == 0) {
        if (F.Notify)
            RemoveChildren(Parent);
        else
            F.Placeholders += SetPlaceholder(Parent, false);
    }
    // The generators, shift last; spells only on the user's turns. They share
    // one board holding a copy of Cells: a search never changes its board.
    TTable table;
    table.Cells = Cells;
    const TMoveKinds combos = FConfig.Combos;
    auto enabled = [&](TMoveKind Kind) {
        return HasMoveKind(combos, Kind) && (Kind == mkExchange || PlayerTurn);
    };
    if (enabled(mkExchange)) RunCombo<TExchangeCombo>(F, table, Parent, PlayerTurn);
    if (enabled(mkDetonation)) RunCombo<TDetonationCombo>(F, table, Parent, PlayerTurn);
    if (enabled(mkAAttack)) RunCombo<TAAttackCombo>(F, table, Parent, PlayerTurn);
    if (enabled(mkRitual)) RunCombo<TRitualCombo>(F, table, Parent, PlayerTurn);
    if (enabled(mkShift)) RunCombo<TShiftCombo>(F, table, Parent, PlayerTurn);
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

void TResultTree::OnComboResult(TCustomCombo& Sender, TLogItem& Item) {
    TFiler filer;
    File(filer, Sender, Item);
    Absorb(filer);
}

void TResultTree::File(TFiler& F, TCustomCombo& Sender, TLogItem& Item) {
    // A move that collected nothing is not filed.
    if (!HasGains(Item.Gains) && !HasGains(Item.SpellGains)) return;
    // Keep a scored, packed copy of the record.
    const TNodeRef node = F.Cursor ? FNodes.AllocateShared(*F.Cursor) : FNodes.Allocate();
    TPackedRecord& kept = FNodes[node].Record;
    PackRecord(Item, Sender.CurrentBoard(), kept);
    kept.Score = ScoreRecord(Item);
    kept.BestChildScore = Item.BestChildScore;
    // File it at its sorted place under its parent.
    const TNodeRef parent = Item.ParentNode;
    AddNode(F, parent, node);
    // Only the direct parent learns of its best child.
    if (parent != NoNode) {
        TPackedRecord& parentRecord = FNodes[parent].Record;
        if (parentRecord.BestChildScore < kept.Score) parentRecord.BestChildScore = kept.Score;
    }
    // The placeholder that makes the new node expandable.
    AddPlaceholder(F, node);
}

int32_t TResultTree::TreeViewCompare(TNodeRef Node1, TNodeRef Node2) const {
    if (Node1 == NoNode || Node2 == NoNode || IsPlaceholder(Node1) || IsPlaceholder(Node2))
        return -1;
    const int32_t a = FNodes[Node1].Record.Score, b = FNodes[Node2].Record.Score;
    // Compared, not subtracted: far-apart scores would overflow a difference.
    if (a > b) return -1;
    if (a < b) return 1;
    return 0;
}

void TResultTree::AddNode(TFiler& F, TNodeRef Parent, TNodeRef Node) {
    FNodes[Node].Parent = Parent;
    // After every sibling that does not sort behind it: equal scores keep filing
    // order, and a placeholder stays in front.
    int row = HasPlaceholder(Parent) ? 1 : 0;
    TNodeRef prev = NoNode;
    for (TNodeRef n = FNodes[Parent].FirstChild; n && TreeViewCompare(n, Node) <= 0;
         n = FNodes[n].NextSibling) {
        prev = n;
        ++row;
    }
    if (F.Notify && Listener.BeginInsertRow) Listener.BeginInsertRow(Parent, row);
    TNodeRef& link = prev ? FNodes[prev].NextSibling : FNodes[Parent].FirstChild;
    FNodes[Node].NextSibling = link;
    link = Node;
    ++FNodes[Parent].ChildCount;
    if (F.Notify && Listener.EndInsertRow) Listener.EndInsertRow();
    TreeViewAddition(Node);
}

void TResultTree::AddPlaceholder(TFiler& F, TNodeRef Node) {
    if (F.Notify && Listener.BeginInsertRow) Listener.BeginInsertRow(Node, 0);
    F.Placeholders += SetPlaceholder(Node, true);
    if (F.Notify && Listener.EndInsertRow) Listener.EndInsertRow();
    TreeViewAddition(Node | PlaceholderBit);
}

void TResultTree::TreeViewAddition(TNodeRef Node) {
    if (ParentOf(Node) == NoNode) ++RootCount;
}

void TResultTree::RemoveChildren(TNodeRef Node) {
    const int count = ChildCount(Node);
    if (count == 0) return;
    if (Listener.BeginRemoveRows) Listener.BeginRemoveRows(Node, 0, count - 1);
    if (SetPlaceholder(Node, false)) --FPlaceholders;
    const size_t base = FStack.size();
    for (TNodeRef n = FNodes[Node].FirstChild; n; n = FNodes[n].NextSibling) FStack.push_back(n);
    FNodes[Node].FirstChild = NoNode;
    FNodes[Node].ChildCount = 0;
    while (FStack.size() > base) {
        const TNodeRef n = FStack.back();
        FStack.pop_back();
        for (TNodeRef c = FNodes[n].FirstChild; c; c = FNodes[c].NextSibling) FStack.push_back(c);
        if (SetPlaceholder(n, false)) --FPlaceholders;
        FNodes.Release(n);
    }
    if (Listener.EndRemoveRows) Listener.EndRemoveRows();
}

bool TResultTree::TreeViewExpanding(TNodeRef Node) {
    if (Node == NoNode || IsPlaceholder(Node) || ChildCount(Node) != 1) return true;
    // The record is read before the level below is removed and filed again.
    const TLogItem item = *Record(Node);
    // The view opens a node from its event loop, which no exception may
    // cross: when memory runs out the node stays as it was, to be opened again.
    try {
        FNodes.Reserve(MaxLevelResults);
    } catch (const std::bad_alloc&) {
        return true;
    }
    RemoveChildren(Node);
    try {
        SearchMoves(Node, item.Board, item.PlayerTurn, 1);
    } catch (const std::bad_alloc&) {
        // Part of a level would show a wrong best reply: none of it stays.
        RemoveChildren(Node);
        TFiler filer;
        AddPlaceholder(filer, Node);
        Absorb(filer);
    }
    return true;
}
