#include "recognition/teach_report.h"

#include "graphics/graphics.h"

#include <cstdio>

namespace {

std::string MarginText(const TMaskMeasure& Measure) {
    return Measure.HasRight() ? std::to_string(Measure.Margin()) : "-";
}

std::string LimitLine(const char* Key, const TLimitProposal& Limit) {
    std::string line =
        std::string(Key) + " " + std::to_string(Limit.Old) + " -> " + std::to_string(Limit.New);
    if (!Limit.Measured) return line + " (kept: the board shows no badge)";
    return line + " (right cells up to " + std::to_string(Limit.Low) + ", wrong answers from " +
           std::to_string(Limit.High) + ")";
}

} // namespace

std::string TeachReport(const TTeachResult& Taught) {
    char line[256];
    std::snprintf(line, sizeof line, "%-19s %-10s %8s %8s\n", "margin of", "", "before", "after");
    std::string report = line;
    for (int m = 0; m < MaskCount; ++m) {
        const size_t i = size_t(m);
        const std::string note = Taught.Made[i]
                                     ? "new, " + std::to_string(Taught.Pixels[i]) + " pixels"
                                     : "kept: not on the board (nearest wrong answer " +
                                           std::to_string(Taught.After[i].NearestWrong) + ")";
        std::snprintf(line, sizeof line, "%-19s %-10s %8s %8s  ", MaskFileName(m), MaskTitle(m),
                      MarginText(Taught.Before[i]).c_str(), MarginText(Taught.After[i]).c_str());
        report += line + note + "\n";
    }
    report +=
        LimitLine("gem_limit", Taught.Gem) + "\n" + LimitLine("count_limit", Taught.Count) + "\n";
    return report;
}
