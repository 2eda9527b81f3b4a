/*
 * Checks the committed artwork in three ways: byte for byte against a fresh run of the generator,
 * by size and format, and by how well the masks tell drawn cells apart. The fixture loads the
 * pictures from the source tree into a TzbxGraphics, which the geometry and mask tests share as
 * their only source of board pictures. For the last check, boards are drawn from the pictures,
 * given repeatable noise, cut into cells and measured with RegionDistance. The worst right match
 * and the closest wrong match are collected over all boards and compared with the limits at the
 * end.
 */
#include "graphics/graphics.h"
#include "tests/support/board_picture.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString SourceData = QStringLiteral(ZARBIX_SOURCE_DIR "/data/");
const QString ImageList = QStringLiteral(ZARBIX_SOURCE_DIR "/ui/icons/image_list.png");

// Far longer than the generator takes, even instrumented on a busy machine
// (both mask sets: 40 s under AddressSanitizer alone, past a minute beside
// other work); only a generator that hangs reaches it.
constexpr int GeneratorHangMs = 600000;

// An unreadable file gives empty bytes, which would equal another unreadable one; the picture loop
// therefore asserts that the committed bytes are not empty before comparing.
QByteArray FileBytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The generator is deterministic and the committed pictures are its output.
TEST(ArtworkTest, GeneratorReproducesTheCommittedFiles) {
    const TTempFolder temp("zarbix_artwork");
    const QString dir = QString::fromStdString(temp.Path().string());
    QProcess generator;
    generator.start(ZARBIX_BIN_DIR "/zarbix-artwork", {dir + "/data", dir + "/icons"});
    // Also false when the program could not be started, so the exit code below is read only after
    // a real run.
    ASSERT_TRUE(generator.waitForFinished(GeneratorHangMs));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    for (const TPictureFile& file : PictureFiles) {
        const QByteArray committed = FileBytes(SourceData + file.FileName);
        ASSERT_FALSE(committed.isEmpty()) << file.FileName;
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing both files'
        // bytes.
        EXPECT_TRUE(FileBytes(dir + "/data/" + file.FileName) == committed)
            << file.FileName << " differs: run zarbix-artwork data ui/icons and commit";
    }
    EXPECT_TRUE(FileBytes(dir + "/icons/image_list.png") == FileBytes(ImageList));
}

class CommittedArtworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes googletest skip the test body, so no test looks at pictures
        // that failed to load.
        ASSERT_TRUE(FGraphics.LoadImages(SourceData.toStdString(), error)) << error;
    }
    TzbxGraphics FGraphics;
};

TEST_F(CommittedArtworkTest, PicturesFitTheBoardGeometry) {
    const TzbxGraphics& g = FGraphics;
    EXPECT_EQ(QImageReader(SourceData + "field.jpg").format(), "jpeg");
    EXPECT_EQ(g.FBackground.size(), QSize(334, 334));
    for (const QImage* picture : {&g.FGemRed, &g.FGemBlue, &g.FGemGreen, &g.FSkull, &g.FAim}) {
        EXPECT_EQ(picture->size(), QSize(51, 51));
        // The two top corners of the 51 x 51 picture stand for its surround, where the board must
        // show through.
        EXPECT_EQ(qAlpha(picture->pixel(0, 0)), 0) << "transparent surround";
        EXPECT_EQ(qAlpha(picture->pixel(50, 0)), 0);
    }
    for (const QImage* badge : {&g.FX3, &g.FX5}) {
        EXPECT_EQ(badge->width(), badge->height());
        EXPECT_GE(badge->width(), 18);
        EXPECT_LE(badge->width(), 23);
    }
    for (const QImage* icon :
         {&g.FSmallRed, &g.FSmallBlue, &g.FSmallGreen, &g.FSmallSkull, &g.FSmallTurn, &g.FSeparator,
          &g.FSmallExchange, &g.FSmallVlast, &g.FSmallHaos, &g.FSmallDetonation, &g.FSmallShift,
          &g.FSmallAlternate, &g.FSmallBlood, &g.FSmallRitual})
        EXPECT_EQ(icon->height(), 16);
    EXPECT_LE(g.FSmallTurn.width(), 23);
    // Masks: 51 x 51, stored as 24-bit bitmaps.
    for (const char* name :
         {"mask_x3.bmp", "mask_x5.bmp", "mask_gem_red.bmp", "mask_gem_blue.bmp",
          "mask_gem_green.bmp", "mask_skull.bmp", "found_mask_x3.bmp", "found_mask_x5.bmp",
          "found_mask_gem_red.bmp", "found_mask_gem_blue.bmp", "found_mask_gem_green.bmp",
          "found_mask_skull.bmp"}) {
        // The raw file is read because a loaded QImage may have another depth than the file.
        const QByteArray bytes = FileBytes(SourceData + name);
        ASSERT_GT(bytes.size(), 30) << name;
        EXPECT_EQ(bytes.left(2), "BM") << name;
        // In a BMP the bits per pixel are a little-endian 16-bit number at offset 28, after the
        // 14-byte file header and 14 bytes of the info header; its low byte is enough for 24. The
        // size check above keeps the index in range.
        EXPECT_EQ(uint8_t(bytes[28]), 24) << name << ": bits per pixel";
    }
    // Image list: 24 icons, 12 normal on transparency, 12 pressed on blue.
    const QImage strip(ImageList);
    ASSERT_EQ(strip.size(), QSize(24 * 16, 16));
    for (int i = 0; i < 24; ++i) {
        // A point on the icon's left side at half height, where a pressed icon shows its blue
        // ground: icon 12 is read at (193, 8).
        const QRgb corner = strip.pixel(16 * i + 1, 8);
        if (i < 12) {
            EXPECT_EQ(qAlpha(strip.pixel(16 * i, 0)), 0) << "icon " << i;
        } else {
            EXPECT_EQ(qAlpha(corner), 255) << "icon " << i;
            EXPECT_GT(qBlue(corner), qRed(corner) + 60) << "icon " << i;
        }
    }
    // Icons 12, 13 and 14 must be the same picture.
    EXPECT_EQ(strip.copy(13 * 16, 0, 16, 16), strip.copy(12 * 16, 0, 16, 16));
    EXPECT_EQ(strip.copy(14 * 16, 0, 16, 16), strip.copy(12 * 16, 0, 16, 16));
}

// The recogniser's comparison with its default settings: GemRect (23, 17, 27,
// 21) and CountRect (33, 40, 48, 50), axes crossed, black mask pixels skipped.
int RegionDistance(const QImage& Mask, const QImage& Cell, int Left, int Top, int Right,
                   int Bottom) {
    int sum = 0;
    // Here x takes the rows' bounds and y the columns': (23, 17, 27, 21) covers x 17 to 21 and y
    // 23 to 27. Both ends are included, so that is 25 pixels.
    for (int x = Top; x <= Bottom; ++x)
        for (int y = Left; y <= Right; ++y) {
            const QRgb m = Mask.pixel(x, y), c = Cell.pixel(x, y);
            // Alpha is masked off, so black of any opacity is skipped. A mask that is black all
            // over the region would be at distance 0 from every cell.
            if ((m & 0xFFFFFF) == 0) continue;
            // A mask pixel (200, 30, 30) against a cell pixel (196, 34, 30) adds 4 + 4 + 0 = 8.
            sum += std::abs(qRed(m) - qRed(c)) + std::abs(qGreen(m) - qGreen(c)) +
                   std::abs(qBlue(m) - qBlue(c));
        }
    return sum;
}
// The margins at the end of the recognition test are multiples or fractions of these two
// distances.
constexpr int GemLimit = 50, CountLimit = 500;

// Adds up to +-Amount per channel, the same way on every run.
QImage WithNoise(QImage Picture, int Amount, unsigned Seed) {
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x) {
            const QRgb c = Picture.pixel(x, y);
            const auto jitter = [&](int v) {
                // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere.
                // The lambda changes Seed by reference, carrying it on from channel to channel and
                // pixel to pixel.
                Seed = Seed * 1103515245u + 12345u;
                // Amount 4 takes the remainder by 9, 0 to 8, and shifts it to -4 to 4; the result
                // is held within 0 to 255. Amount 0 takes the remainder by 1 and changes no
                // colour. The upper bits are used because the low bits of such a generator repeat
                // quickly.
                return qBound(0, v + int((Seed >> 16) % unsigned(2 * Amount + 1)) - Amount, 255);
            };
            // Separate declarators run in order, red, green, blue. Calls placed directly in the
            // arguments of qRgb would have no fixed order, and the noise could differ between
            // compilers.
            const int r = jitter(qRed(c)), gr = jitter(qGreen(c)), b = jitter(qBlue(c));
            Picture.setPixel(x, y, qRgb(r, gr, b));
        }
    return Picture;
}

TEST_F(CommittedArtworkTest, MasksCountOnlyInsideTheirRegions) {
    const TzbxGraphics& g = FGraphics;
    // The regions are those RegionDistance reads, with x and y in their true places. QRect made
    // from two points includes both: 5 x 5 pixels for kinds, 11 x 16 for multipliers. The lower
    // bound on pixels keeps a mask from matching too much on too little evidence.
    const struct {
        const QImage* Mask;
        QRect Region;
        int MinPixels, MaxPixels;
    } masks[] = {
        {&g.FMaskGemRed, QRect(QPoint(17, 23), QPoint(21, 27)), 2, 6},
        {&g.FMaskGemBlue, QRect(QPoint(17, 23), QPoint(21, 27)), 2, 6},
        {&g.FMaskGemGreen, QRect(QPoint(17, 23), QPoint(21, 27)), 2, 6},
        {&g.FMaskSkull, QRect(QPoint(17, 23), QPoint(21, 27)), 2, 6},
        {&g.FMaskX3, QRect(QPoint(40, 33), QPoint(50, 48)), 16, 40},
        {&g.FMaskX5, QRect(QPoint(40, 33), QPoint(50, 48)), 16, 40},
        {&g.FFoundMaskGemRed, QRect(QPoint(17, 23), QPoint(21, 27)), 2, 6},
        {&g.FFoundMaskGemBlue, QRect(QPoint(17, 23), QPoint(21, 27)), 2, 6},
        {&g.FFoundMaskGemGreen, QRect(QPoint(17, 23), QPoint(21, 27)), 2, 6},
        {&g.FFoundMaskSkull, QRect(QPoint(17, 23), QPoint(21, 27)), 2, 6},
        {&g.FFoundMaskX3, QRect(QPoint(40, 33), QPoint(50, 48)), 16, 40},
        {&g.FFoundMaskX5, QRect(QPoint(40, 33), QPoint(50, 48)), 16, 40},
    };
    for (const auto& m : masks) {
        ASSERT_EQ(m.Mask->size(), QSize(51, 51));
        int counted = 0;
        for (int y = 0; y < 51; ++y)
            for (int x = 0; x < 51; ++x)
                if ((m.Mask->pixel(x, y) & 0xFFFFFF) != 0) {
                    // A coloured pixel outside the region would never be compared.
                    EXPECT_TRUE(m.Region.contains(x, y)) << x << "," << y;
                    ++counted;
                }
        EXPECT_GE(counted, m.MinPixels);
        EXPECT_LE(counted, m.MaxPixels);
    }
}

// Every kind with every multiplier in every cell, and empty cells, drawn and
// grabbed, is told apart by the masks with room to spare, noise or not.
TEST_F(CommittedArtworkTest, MasksRecogniseTheDrawnBoard) {
    const TzbxGraphics& g = FGraphics;
    // The order matters: mask k belongs to the kind whose value is k + 1, as the comparison in the
    // loop relies on.
    const QImage* gemMasks[] = {&g.FMaskGemRed, &g.FMaskGemBlue, &g.FMaskGemGreen, &g.FMaskSkull};
    const TGemKind kinds[] = {gkEmpty, gkRed, gkBlue, gkGreen, gkSkull};
    // Indexed by noise level: 0 or 4 units per channel.
    int worstOwn[5] = {}, worstBadge[5] = {};
    // Starts above any possible distance: the larger region has 176 pixels of at most 765 each,
    // 134640 in all.
    int closestOther = 1 << 30, closestNoBadge = 1 << 30;
    for (const TGemKind kind : kinds)
        for (const TMultiplier count : {TMultiplier(1), TMultiplier(3), TMultiplier(5)}) {
            TBoardCells cells;
            // One kind and multiplier fill the whole board, so each combination is tried at all 36
            // positions, over each part of the background.
            cells.fill(TCell{kind, count});
            const QImage board = DrawnBoard(g, cells);
            for (const int noise : {0, 4}) {
                // Counts stay below 7, so 7 * kind + count gives each combination a seed of its
                // own.
                const QImage grab = WithNoise(board, noise, 7u * kind + count);
                for (int c = 1; c <= 6; ++c)
                    for (int r = 1; r <= 6; ++r) {
                        SCOPED_TRACE(testing::Message()
                                     << "kind " << int(kind) << " x" << count << " noise " << noise
                                     << " cell " << c << "," << r);
                        const QImage cell = grab.copy(CellLeft(c), CellTop(r), 51, 51);
                        for (int k = 0; k < 4; ++k) {
                            const int d = RegionDistance(*gemMasks[k], cell, 23, 17, 27, 21);
                            // An empty cell has kind 0 and equals no k + 1, so its distances to
                            // all four masks go into closestOther: nothing may look like a gem
                            // there.
                            if (k + 1 == kind) {
                                worstOwn[noise] = std::max(worstOwn[noise], d);
                            } else {
                                closestOther = std::min(closestOther, d);
                            }
                        }
                        if (kind == gkEmpty) continue;
                        const int d3 = RegionDistance(g.FMaskX3, cell, 33, 40, 48, 50);
                        const int d5 = RegionDistance(g.FMaskX5, cell, 33, 40, 48, 50);
                        if (count == 1) {
                            // Without a badge both multiplier masks are wrong, so the nearer of
                            // the two counts.
                            closestNoBadge = std::min({closestNoBadge, d3, d5});
                        } else {
                            const int own = count == 3 ? d3 : d5, other = count == 3 ? d5 : d3;
                            // Checked cell by cell, since the extremes gathered for the end do not
                            // show whether the right mask won in each cell.
                            EXPECT_LT(own, other);
                            worstBadge[noise] = std::max(worstBadge[noise], own);
                        }
                    }
            }
        }
    // Without noise the counted mask pixels must equal the drawn ones exactly, in every cell.
    EXPECT_EQ(worstOwn[0], 0);
    // Noise of 4 can add 12 per counted pixel, up to 72 for a mask of six, so this bound does not
    // hold by arithmetic alone.
    EXPECT_LE(worstOwn[4], GemLimit);
    // Leaves a gap between right matches, at most 50, and wrong ones, above 200.
    EXPECT_GT(closestOther, 4 * GemLimit);
    EXPECT_EQ(worstBadge[0], 0);
    EXPECT_LE(worstBadge[4], CountLimit / 2);
    // For badges the gap runs from 250 to 1000, with CountLimit between them.
    EXPECT_GT(closestNoBadge, 2 * CountLimit);
}

} // namespace
