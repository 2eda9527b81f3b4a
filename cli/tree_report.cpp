#include "cli/tree_report.h"

#include "engine/board_text.h"
#include "engine/move_kinds.h"

#include <string_view>

namespace {

// A report is written out in pieces of about this size while it is made, so
// that a large tree is never held in memory a second time as text.
constexpr size_t SpillBytes = size_t(64) << 10;

// The report's text on its way to a file, written out whenever a result is
// complete and the text has grown past SpillBytes.
class TReportText {
public:
    explicit TReportText(std::FILE* File) : FFile(File) {}
    TReportText& operator+=(std::string_view Part) {
        FText += Part;
        return *this;
    }
    void Spill() {
        if (FText.size() >= SpillBytes) Write();
    }
    // Writes what is left; false when any write failed.
    bool Finish() {
        Write();
        return std::fflush(FFile) == 0 && !std::ferror(FFile);
    }

private:
    void Write() {
        std::fwrite(FText.data(), 1, FText.size(), FFile);
        FText.clear();
    }
    std::FILE* FFile;
    std::string FText;
};

// The tallies of a record, in the order both reports give them. A flag is a
// yes or no: the text names it without a number.
struct TTallyField {
    const char* JsonName;
    const char* TextName;
    uint8_t TGains::*Field;
    bool Flag;
};

constexpr TTallyField TallyFields[] = {
    {"red", "red", &TGains::Red, false},
    {"blue", "blue", &TGains::Blue, false},
    {"green", "green", &TGains::Green, false},
    {"skulls", "skulls", &TGains::Skulls, false},
    {"cascades", "cascades", &TGains::Cascades, false},
    {"extraTurn", "extra turn", &TGains::ExtraTurn, true},
};

// A result whose level below has not been searched: it holds its placeholder only.
bool Unexplored(const TResultTree& Tree, TNodeRef Node) {
    return Tree.ChildCount(Node) == 1 && !Tree.Record(Tree.Child(Node, 0));
}

const char* KindName(TMoveKind Kind) {
    return MoveKindInfo(Kind).CliName;
}

void AppendJsonGains(TReportText& Out, const TGains& G) {
    const char* separator = "{";
    for (const TTallyField& field : TallyFields) {
        Out += std::string(separator) + "\"" + field.JsonName +
               "\": " + std::to_string(G.*field.Field);
        separator = ", ";
    }
    Out += "}";
}

void AppendJsonPos(TReportText& Out, TCellPos Pos) {
    if (Pos == 0)
        Out += "null";
    else
        Out += "[" + std::to_string(PosColumn(Pos)) + ", " + std::to_string(PosRow(Pos)) + "]";
}

void AppendJsonChildren(TReportText& Out, const TResultTree& Tree, TNodeRef Parent);

void AppendJsonNode(TReportText& Out, const TResultTree& Tree, TNodeRef Node) {
    const TLogItem item = *Tree.Record(Node);
    Out += "{\"kind\": \"";
    Out += KindName(item.MoveKind);
    Out += "\", \"pos1\": ";
    AppendJsonPos(Out, item.Pos1);
    Out += ", \"pos2\": ";
    AppendJsonPos(Out, item.Pos2);
    Out += ", \"spellGains\": ";
    AppendJsonGains(Out, item.SpellGains);
    Out += ", \"gains\": ";
    AppendJsonGains(Out, item.Gains);
    Out += item.PlayerTurn ? ", \"playerTurn\": true" : ", \"playerTurn\": false";
    Out += ", \"score\": " + std::to_string(item.Score);
    Out += ", \"bestChildScore\": " + std::to_string(item.BestChildScore);
    Out += ", \"board\": [";
    for (int r = 1; r <= BoardSize; ++r) {
        if (r > 1) Out += ", ";
        Out += "\"" + FormatRow(item.Board, r) + "\"";
    }
    Out += Unexplored(Tree, Node) ? "], \"unexplored\": true" : "], \"unexplored\": false";
    Out += ", \"children\": ";
    AppendJsonChildren(Out, Tree, Node);
    Out += "}";
    Out.Spill();
}

void AppendJsonChildren(TReportText& Out, const TResultTree& Tree, TNodeRef Parent) {
    Out += "[";
    bool first = true;
    for (int row = 0; row < Tree.ChildCount(Parent); ++row) {
        const TNodeRef child = Tree.Child(Parent, row);
        if (!Tree.Record(child)) continue;
        if (!first) Out += ", ";
        first = false;
        AppendJsonNode(Out, Tree, child);
    }
    Out += "]";
}

// "red 3 blue 8 extra turn": the tallies that are not zero, or "nothing".
std::string DescribeGains(const TGains& G) {
    std::string s;
    for (const TTallyField& field : TallyFields) {
        const int n = G.*field.Field;
        if (n == 0) continue;
        if (!s.empty()) s += " ";
        s += field.TextName;
        if (!field.Flag) s += " " + std::to_string(n);
    }
    return s.empty() ? "nothing" : s;
}

std::string DescribePos(TCellPos Pos) {
    return "(" + std::to_string(PosColumn(Pos)) + "," + std::to_string(PosRow(Pos)) + ")";
}

void AppendText(TReportText& Out, const TResultTree& Tree, TNodeRef Parent, int Indent) {
    for (int row = 0; row < Tree.ChildCount(Parent); ++row) {
        const TNodeRef node = Tree.Child(Parent, row);
        const auto item = Tree.Record(node);
        if (!item) continue;
        Out += std::string(size_t(Indent) * 2, ' ') + KindName(item->MoveKind);
        if (item->Pos1) Out += " " + DescribePos(item->Pos1);
        if (item->Pos2) Out += "<->" + DescribePos(item->Pos2);
        if (item->MoveKind != mkExchange) Out += "  spell: " + DescribeGains(item->SpellGains);
        Out += "  gains: " + DescribeGains(item->Gains);
        Out += "  score " + std::to_string(item->Score);
        if (item->BestChildScore)
            Out += " (best follow-up " + std::to_string(item->BestChildScore) + ")";
        Out += item->PlayerTurn ? "  you move next" : "  opponent moves next";
        if (Unexplored(Tree, node)) Out += "  [unexplored]";
        Out += "\n";
        Out.Spill();
        AppendText(Out, Tree, node, Indent + 1);
    }
}

} // namespace

bool WriteTreeJson(const TResultTree& Tree, int32_t Depth, std::FILE* File) {
    TReportText out(File);
    out += "{\"depth\": " + std::to_string(Depth) + ", \"results\": ";
    AppendJsonChildren(out, Tree, TResultTree::NoNode);
    out += "}\n";
    return out.Finish();
}

bool WriteTreeText(const TResultTree& Tree, std::FILE* File) {
    TReportText out(File);
    if (Tree.ChildCount(TResultTree::NoNode) == 0) out += "no productive move\n";
    AppendText(out, Tree, TResultTree::NoNode, 0);
    return out.Finish();
}
