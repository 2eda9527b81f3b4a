// The tree of analysed moves and the search that fills it.
//
// Every filed result is a node that owns its record and carries one
// placeholder child until the level below it is searched; siblings are kept in
// descending score, equal scores in filing order, so the same board always
// gives the same tree. The model knows no toolkit: a view binds Listener to
// hear of rows inserted and removed, and forwards its expand event to
// TreeViewExpanding.
//
// A result node holds its record packed and is 64 bytes; its placeholder is a
// flag of the node, seen through the queries as a child of its own whose
// reference is the node's with PlaceholderBit set. Records are decoded on read.
//
// BuildTree gives the same tree as RestartSearch, built a level at a time on
// several threads: each thread files below the nodes it took, so no node is
// written by two threads.
#pragma once

#include "engine/block_pool.h"
#include "engine/combo.h"
#include "engine/log_item.h"
#include "engine/packed_record.h"
#include "engine/score.h"
#include "engine/search_control.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// What a search reads from the settings, taken once per search or expansion.
struct TSearchConfig {
    TMoveKinds Combos = MoveKindBit(mkExchange);
    bool RedMajority = false; // the red-majority option: changes filters and scoring
    TPoints Points;
};

// A node: the links, the number of result children, and the record (unused
// by the hidden root, node 0, whose children are the root list; so a TNodeRef
// of 0 means "no parent" everywhere).
struct TResultNode {
    TNodeRef Parent = 0;
    TNodeRef FirstChild = 0;
    TNodeRef NextSibling = 0;
    uint32_t ChildCount = 0; // result children; a placeholder is not counted here
    TPackedRecord Record;
};
static_assert(sizeof(TResultNode) == 64);

// Notifications a view needs; each is optional. Rows are inserted one at a
// time at their sorted position; removals always take all children of a node.
struct TTreeListener {
    std::function<void(TNodeRef Parent, int Row)> BeginInsertRow;
    std::function<void()> EndInsertRow;
    std::function<void(TNodeRef Parent, int First, int Last)> BeginRemoveRows;
    std::function<void()> EndRemoveRows;
    std::function<void()> BeginReset;
    std::function<void()> EndReset;
};

class TResultTree {
public:
    static constexpr TNodeRef NoNode = 0;
    static constexpr TNodeRef PlaceholderBit = 0x80000000;

    TResultTree();

    // Nodes added without a parent since the last clear.
    int32_t RootCount = 0;
    TTreeListener Listener;
    // The settings RestartSearch and an expansion search with; the defaults
    // until set. BuildTree takes its own.
    void SetConfig(const TSearchConfig& Config) { FConfig = Config; }
    const TSearchConfig& Config() const { return FConfig; }
    // Candidates resolved by all searches since construction.
    uint64_t Evaluations = 0;

    // Model queries. NoNode as a parent stands for the root list.
    int ChildCount(TNodeRef Node) const;
    TNodeRef Child(TNodeRef Parent, int Row) const;
    TNodeRef ParentOf(TNodeRef Node) const;
    int RowOf(TNodeRef Node) const;
    // The node's record, decoded; nothing for a placeholder.
    std::optional<TLogItem> Record(TNodeRef Node) const;
    // 52 spaces for a result, empty for a placeholder.
    std::string_view Caption(TNodeRef Node) const;
    uint32_t ResultCount() const { return FNodes.Count() - 1; }
    // Results and placeholders.
    uint32_t NodeCount() const { return ResultCount() + FPlaceholders; }
    // Bytes of the nodes in use, and bytes the storage holds.
    size_t UsedBytes() const { return FNodes.UsedBytes(); }
    size_t Bytes() const { return FNodes.Bytes(); }

    // Releases every node and record.
    void ClearResults();
    // Clears and searches Cells to Level levels, the user to move.
    void RestartSearch(const TBoardCells& Cells, int32_t Level);
    // Clears this tree and files Cells's search to Level levels with Config, on
    // Control.Threads threads, and keeps Config as this tree's settings. Calls
    // no Listener, so it may run on any thread on a tree no view is bound to.
    // The finished tree is node for node, in the same order, the tree
    // RestartSearch gives for the same board, level and settings. A cut or
    // cancelled tree is complete above the level at which it stopped; on that
    // level each node has either all its results or still its placeholder.
    // Memory running out cuts the tree as the byte limit does; no
    // std::bad_alloc leaves it. Resets Control's counters; a Cancel already
    // set makes it return with an empty tree.
    TSearchOutcome BuildTree(const TBoardCells& Cells, int32_t Level, const TSearchConfig& Config,
                             TSearchControl& Control);
    // Takes Other's nodes and its count of evaluations (Other is left empty),
    // keeping this tree's Listener and settings; tells Listener BeginReset
    // and EndReset around it.
    void Adopt(TResultTree& Other);
    // Files the results of Cells under Parent and, down to Depth levels, below them.
    void SearchMoves(TNodeRef Parent, const TBoardCells& Cells, bool PlayerTurn, int32_t Depth);
    // Files one reported record (a copy of it), unless it collected nothing.
    void OnComboResult(TCustomCombo& Sender, TLogItem& Item);
    void OnComboEnd(TCustomCombo& /*Sender*/) {}
    // Order of two siblings: negative puts Node1 first (higher score first).
    int32_t TreeViewCompare(TNodeRef Node1, TNodeRef Node2) const;
    // Searches one level below Node when it has exactly one child. Always allows
    // opening; never throws: short of memory, Node keeps or gets back a placeholder.
    bool TreeViewExpanding(TNodeRef Node);

    // The nodes' storage; named here for its allocation seam in tests.
    using TNodePool = TBlockPool<TResultNode, 1024>;

private:
    class TTreeBuild;

    // The most results one level below a board can hold, reserved before a
    // level is filed so that it is filed whole or not at all: every swap of
    // two neighbours, a detonation and a shift per cell, one alternative
    // attack and one ritual.
    static constexpr uint32_t MaxLevelResults = 2 * BoardSize * (BoardSize - 1) + 2 * CellCount + 2;

    // One thread's filing: where its nodes come from and what it counted, added
    // to the tree's own counts once the thread is done.
    struct TFiler {
        TNodePool::TCursor* Cursor = nullptr; // shared filing; none: the pool's Allocate
        bool Notify = true;                   // tell Listener
        bool Full = false;                    // a level went unfiled for want of room
        uint64_t Evaluations = 0;
        int64_t Placeholders = 0; // placeholders added less those removed
    };

    void Clear();
    void Absorb(const TFiler& F);
    void Search(TFiler& F, TNodeRef Parent, const TBoardCells& Cells, bool PlayerTurn,
                int32_t Depth);
    // Files the results of Cells under Parent, one level deep. Reserves their
    // room first: when that fails, Parent keeps its placeholder and nothing
    // is filed (F.Full, or std::bad_alloc).
    void FileLevel(TFiler& F, TNodeRef Parent, const TBoardCells& Cells, bool PlayerTurn);
    template <class TCombo>
    void RunCombo(TFiler& F, TTable& Table, TNodeRef Parent, bool PlayerTurn);
    void File(TFiler& F, TCustomCombo& Sender, TLogItem& Item);
    int32_t ScoreRecord(const TLogItem& Item) const;
    static bool IsPlaceholder(TNodeRef Node) { return (Node & PlaceholderBit) != 0; }
    bool HasPlaceholder(TNodeRef Node) const;
    // Returns the change in the number of placeholders.
    int SetPlaceholder(TNodeRef Node, bool On);
    void AddNode(TFiler& F, TNodeRef Parent, TNodeRef Node);
    void AddPlaceholder(TFiler& F, TNodeRef Node);
    void TreeViewAddition(TNodeRef Node);
    void RemoveChildren(TNodeRef Node);

    TNodePool FNodes;
    uint32_t FPlaceholders = 0;
    TSearchConfig FConfig;
    std::vector<TNodeRef> FStack; // shared work stack of the descent and of removals
};
