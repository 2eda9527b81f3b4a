#include "recognition/board_resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One picture pixel's share of an area pixel along one axis.
struct TTap {
    int Source;
    float Weight;
};

// For each of the 321 area pixels along an axis starting at Start with Step
// picture pixels per area pixel: the picture pixels it covers and their shares,
// which add up to 1. Pixels before 0 or from Limit on are left out (black).
std::vector<std::vector<TTap>> AxisTaps(double Start, double Step, int Limit) {
    std::vector<std::vector<TTap>> taps(RecogAreaSize);
    for (int i = 0; i < RecogAreaSize; ++i) {
        const double from = Start + i * Step, to = from + Step;
        for (auto s = int64_t(std::floor(from)); s < to; ++s) {
            const double cover = std::min(to, double(s + 1)) - std::max(from, double(s));
            if (cover <= 0 || s < 0 || s >= Limit) continue;
            taps[size_t(i)].push_back({int(s), float(cover / Step)});
        }
    }
    return taps;
}

} // namespace

QImage ResampleBoardArea(const QImage& Picture, const TBoardArea& Area) {
    const QImage picture =
        Picture.format() == QImage::Format_RGB32 || Picture.format() == QImage::Format_ARGB32
            ? Picture
            : Picture.convertToFormat(QImage::Format_RGB32);
    const double step = Area.Side() / RecogAreaSize;
    const auto across = AxisTaps(Area.X, step, picture.width());
    const auto down = AxisTaps(Area.Y, step, picture.height());
    // First along each needed picture row, then down the columns; three
    // channels per area pixel.
    std::vector<float> sum(size_t(RecogAreaSize) * 3);
    QImage area(RecogAreaSize, RecogAreaSize, QImage::Format_RGB32);
    for (int y = 0; y < RecogAreaSize; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const TTap& v : down[size_t(y)]) {
            const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(v.Source));
            for (int x = 0; x < RecogAreaSize; ++x) {
                float r = 0, g = 0, b = 0;
                for (const TTap& h : across[size_t(x)]) {
                    const QRgb pixel = line[h.Source];
                    r += h.Weight * float(qRed(pixel));
                    g += h.Weight * float(qGreen(pixel));
                    b += h.Weight * float(qBlue(pixel));
                }
                float* out = sum.data() + size_t(x) * 3;
                out[0] += v.Weight * r;
                out[1] += v.Weight * g;
                out[2] += v.Weight * b;
            }
        }
        QRgb* out = reinterpret_cast<QRgb*>(area.scanLine(y));
        auto channel = [](float V) { return std::clamp(int(std::lround(V)), 0, 255); };
        for (int x = 0; x < RecogAreaSize; ++x) {
            const float* s = sum.data() + size_t(x) * 3;
            out[x] = qRgb(channel(s[0]), channel(s[1]), channel(s[2]));
        }
    }
    return area;
}
