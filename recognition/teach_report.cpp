/*
 * Turns the results of teaching into plain text without changing them. TeachReport picks the sets
 * to show, and SetReport lays out one set as a table of masks followed by its three limits. The
 * small helpers word single values and say why one was kept.
 */
#include "recognition/teach_report.h"

#include "graphics/graphics.h"

#include <cstdio>

namespace {

// A mask without a right cell has no margin to ask for, so its column shows a dash.
std::string MarginText(const TMaskMeasure& Measure) {
    return Measure.HasRight() ? std::to_string(Measure.Margin()) : "-";
}

// With integers Old 40, New 55, Low 48 and High 70, gem_limit gives "gem_limit 40 -> 55 (right
// cells up to 48, wrong answers from 70)". Low and High are left out when nothing was measured.
std::string LimitLine(const char* Key, const TLimitProposal& Limit) {
    std::string line =
        std::string(Key) + " " + std::to_string(Limit.Old) + " -> " + std::to_string(Limit.New);
    if (!Limit.Measured) return line + " (kept: the board shows no badge)";
    return line + " (right cells up to " + std::to_string(Limit.Low) + ", wrong answers from " +
           std::to_string(Limit.High) + ")";
}

// Likeness limits go the other way: right cells lie above them.
std::string LikenessLine(const char* Key, const TLimitProposal& Limit) {
    std::string line =
        std::string(Key) + " " + std::to_string(Limit.Old) + " -> " + std::to_string(Limit.New);
    if (!Limit.Measured) return line + " (kept: no gem of the board to measure)";
    return line + " (right cells from " + std::to_string(Limit.Low) + ")";
}

std::string SetReport(const TTeachResult& Taught, TMaskUse Use) {
    const bool found = Use == muFound;
    char line[256];
    std::snprintf(line, sizeof line, "%-25s %-10s %8s %8s\n",
                  found ? "found at another size" : "at the capture point", "", "before", "after");
    std::string report = line;
    for (int m = 0; m < MaskCount; ++m) {
        const size_t i = size_t(m);
        const std::string note = Taught.Made[i]
                                     ? "new, " + std::to_string(Taught.Pixels[i]) + " pixels"
                                     : "kept: not on the board (nearest wrong answer " +
                                           std::to_string(Taught.After[i].NearestWrong) + ")";
        // The temporary strings behind c_str() live until this call returns. The note is appended
        // outside the buffer, so its length cannot cut it short.
        std::snprintf(line, sizeof line, "%-25s %-10s %8s %8s  ", MaskFileName(m, Use),
                      MaskTitle(m), MarginText(Taught.Before[i]).c_str(),
                      MarginText(Taught.After[i]).c_str());
        report += line + note + "\n";
    }
    report += LimitLine(found ? "found_gem_limit" : "gem_limit", Taught.Gem) + "\n" +
              LimitLine(found ? "found_count_limit" : "count_limit", Taught.Count) + "\n" +
              LikenessLine(found ? "found_likeness_limit" : "likeness_limit", Taught.Likeness) +
              "\n";
    return report;
}

} // namespace

std::string TeachReport(const TTaughtMasks& Taught) {
    std::string report = "margins of the masks\n";
    // An unmeasured strict set is explained, while an unmeasured found set is left out without a
    // word.
    if (Taught.Strict.Measured)
        report += SetReport(Taught.Strict, muStrict);
    else
        report += "mask_*.bmp, gem_limit, count_limit and likeness_limit kept: the board was found "
                  "at another "
                  "size, and the masks of the capture point learn only from a board at ours\n";
    if (Taught.Found.Measured) report += SetReport(Taught.Found, muFound);
    return report;
}
