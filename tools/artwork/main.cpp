// zarbix-artwork DATA_DIR ICONS_DIR: draws the pictures of the data folder and
// the main window's image list. The same build always writes the same bytes.
#include "graphics/graphics.h"
#include "recognition/board_resample.h"
#include "recognition/mask_maker.h"
#include "settings/options.h"
#include "tools/artwork/artwork.h"
#include "tools/artwork/paint_kit.h"
#include "tools/desktop/desktop_art.h"

#include <QDir>
#include <QImageWriter>

#include <cstdio>
#include <vector>

namespace {

using TPaint = void (*)(QPainter&, const QRectF&);

QImage Motif(TPaint Paint, int Width, int Height, const QRectF& Box) {
    QImage image = TransparentImage(Width, Height);
    QPainter p(&image);
    BeginArt(p);
    Paint(p, Box);
    return image;
}

QImage CellMotif(TPaint Paint) {
    return Motif(Paint, CellPictureSize, CellPictureSize, QRectF(1, 1, 47, 47));
}

QImage SmallMotif(TPaint Paint) {
    return Motif(Paint, 16, 16, QRectF(0.5, 0.5, 15, 15));
}

// Writes Image as Format; masks go out as 24-bit BMPs, the rest keep alpha.
bool Write(const QImage& Image, const QString& Path, const char* Format) {
    const bool mask = qstrcmp(Format, "BMP") == 0;
    const bool jpeg = qstrcmp(Format, "JPEG") == 0;
    QImageWriter writer(Path, Format);
    if (jpeg) writer.setQuality(92);
    const QImage out =
        Image.convertToFormat(mask || jpeg ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    if (writer.write(out)) return true;
    std::fprintf(stderr, "zarbix-artwork: cannot write %s: %s\n", qPrintable(Path),
                 qPrintable(writer.errorString()));
    return false;
}

// Two boards that show every kind with every badge, and empty cells, at
// several places each, drawn and grabbed as a capture would.
std::vector<TTeachSample> MaskSamples(const TzbxGraphics& Graphics) {
    std::vector<TCell> shown = {TCell{gkEmpty, 1}};
    for (const TGemKind kind : {gkRed, gkBlue, gkGreen, gkSkull})
        for (const TMultiplier count : {TMultiplier(1), TMultiplier(3), TMultiplier(5)})
            shown.push_back(TCell{kind, count});
    std::vector<TTeachSample> samples;
    for (const size_t step : {1, 5}) {
        TTeachSample sample;
        for (size_t i = 0; i < size_t(CellCount); ++i)
            sample.Board[i] = shown[(i * step) % shown.size()];
        QImage board(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
        board.fill(Qt::black);
        QPainter painter(&board);
        Graphics.DrawBoard(painter, sample.Board);
        painter.end();
        sample.Picture = board.copy(BoardMargin, BoardMargin, RecogAreaSize, RecogAreaSize);
        samples.push_back(std::move(sample));
    }
    return samples;
}

// The sizes the masks for found boards learn our art at, relative to ours:
// the ends of what the board finder finds, and a desktop's usual scales.
constexpr double FoundScales[] = {0.5, 0.6, 0.8, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// The samples drawn again at every size of FoundScales, smoothly and as a
// compositor scales a window, and brought back to our size as a found board
// is: what the masks for found boards must read.
std::vector<TTeachSample> FoundSamples(const TzbxGraphics& Graphics,
                                       const std::vector<TTeachSample>& Samples) {
    std::vector<TTeachSample> found = Samples;
    for (const TTeachSample& sample : Samples) {
        QImage board(BoardPictureSize, BoardPictureSize, QImage::Format_RGB32);
        board.fill(Qt::black);
        QPainter painter(&board);
        Graphics.DrawBoard(painter, sample.Board);
        painter.end();
        for (const double scale : FoundScales)
            for (const bool bilinear : {false, true}) {
                const QImage scaled =
                    bilinear ? BilinearPicture(board, scale) : ScaledPicture(board, scale);
                const double actual = double(scaled.width()) / BoardPictureSize;
                const TBoardArea area{BoardMargin * actual, BoardMargin * actual,
                                      CellPitch * actual};
                found.push_back({ResampleBoardArea(scaled, area), sample.Board});
            }
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: zarbix-artwork DATA_DIR ICONS_DIR\n");
        return 2;
    }
    const QString dataDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + '/';
    const QString iconsDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + '/';
    if (!QDir().mkpath(dataDir) || !QDir().mkpath(iconsDir)) {
        std::fprintf(stderr, "zarbix-artwork: cannot create the output folders\n");
        return 1;
    }

    // 1. Every picture but the masks.
    struct TOutput {
        const char* FileName;
        QImage Image;
    };
    const TOutput pictures[] = {
        {"field.jpg", BoardBackground()},
        {"gem_red.png", CellMotif(PaintRedGem)},
        {"gem_blue.png", CellMotif(PaintBlueGem)},
        {"gem_green.png", CellMotif(PaintGreenGem)},
        {"skull.png", CellMotif(PaintSkull)},
        {"gem_red_small.png", SmallMotif(PaintRedGem)},
        {"gem_blue_small.png", SmallMotif(PaintBlueGem)},
        {"gem_green_small.png", SmallMotif(PaintGreenGem)},
        {"skull_small.png", SmallMotif(PaintSkull)},
        {"turn_small.png", SmallMotif(PaintTurn)},
        {"Aim.png", AimPicture()},
        {"x3.png", MultiplierBadge(3)},
        {"x5.png", MultiplierBadge(5)},
        {"spell_vlast_small.png", SmallMotif(PaintVlast)},
        {"spell_haos_small.png", SmallMotif(PaintHaos)},
        {"spell_detonation_small.png", SmallMotif(PaintDetonation)},
        {"combo_exchange_small.png", SmallMotif(PaintExchange)},
        {"spell_shift_small.png", SmallMotif(PaintShift)},
        {"separator.png", SeparatorPicture()},
        {"spell_alternate_small.png", SmallMotif(PaintAlternate)},
        {"spell_ritual_small.png", SmallMotif(PaintRitual)},
        {"spell_blood_small.png", SmallMotif(PaintBlood)},
    };
    const auto formatOf = [](const char* FileName) {
        for (const TPictureFile& file : PictureFiles)
            if (qstrcmp(file.FileName, FileName) == 0) return file.Format;
        return "PNG";
    };
    for (const TOutput& picture : pictures)
        if (!Write(picture.Image, dataDir + picture.FileName, formatOf(picture.FileName))) return 1;
    if (!Write(ImageListStrip(), iconsDir + "image_list.png", "PNG")) return 1;

    // 2. The masks, learnt by the recogniser's mask maker from boards drawn with
    // the pictures as the program reads them back (the background through its
    // JPEG round trip), for the rectangles of the folder's config.ini (the
    // defaults when it has none). Loading stops at the first mask when there is
    // none yet; the pictures needed all come before it.
    TzbxGraphics graphics;
    std::string error;
    graphics.LoadImages(dataDir.toStdString(), error);
    if (graphics.FX5.isNull()) {
        std::fprintf(stderr, "zarbix-artwork: %s\n", error.c_str());
        return 1;
    }
    TzbxOptions options(dataDir.toStdString() + "config.ini");
    options.Load();
    // Both sets: the strict one from the boards as a capture grabs them, the
    // one for found boards from them at every size of FoundScales too.
    const std::vector<TTeachSample> samples = MaskSamples(graphics);
    const TTeachInput strict{
        options.GemRect, options.CountRect, options.GemLimit, options.CountLimit, {}};
    const TTeachInput found{options.GemRect,
                            options.CountRect,
                            options.FoundGemLimit,
                            options.FoundCountLimit,
                            {},
                            true};
    for (const TMaskUse use : {muStrict, muFound}) {
        TTeachResult taught;
        if (!TeachMasks(use == muFound ? FoundSamples(graphics, samples) : samples,
                        use == muFound ? found : strict, taught, error)) {
            std::fprintf(stderr, "zarbix-artwork: %s\n", error.c_str());
            return 1;
        }
        for (int m = 0; m < MaskCount; ++m) {
            if (!Write(taught.Masks[size_t(m)], dataDir + MaskFileName(m, use), "BMP")) return 1;
            std::printf("%-24s %2d pixels, margin %lld\n", MaskFileName(m, use),
                        taught.Pixels[size_t(m)],
                        static_cast<long long>(taught.After[size_t(m)].Margin()));
        }
        std::printf("%s gaps: gem %d..%d, count %d..%d\n", use == muFound ? "found" : "strict",
                    taught.Gem.Low, taught.Gem.High, taught.Count.Low, taught.Count.High);
    }
    return 0;
}
