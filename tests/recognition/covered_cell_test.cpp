// A cell hidden by something else on the screen (a pop-up, another window, a
// pattern) over our board on a desktop at several sizes, read with the
// shipped data where the board lies: the hidden cell never reads as a gem, a
// cover of a gem's colour is reported as not read, and every other cell
// reads right.
#include "recognition/board_resample.h"
#include "recognition/mask_maker.h"
#include "tests/recognition/shipped_recognition.h"
#include "tests/recognition/teaching_boards.h"
#include "tools/desktop/desktop_art.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <string>
#include <vector>

namespace {

constexpr int DesktopWidth = 1280, DesktopHeight = 800;
constexpr int BoardX = 411, BoardY = 97; // where the board picture lies: all of it at 2

TBoardCells Visible(const TBoardCells& Cells) {
    TBoardCells visible;
    for (int i = 0; i < CellCount; ++i) visible[size_t(i)] = VisibleCell(Cells[size_t(i)]);
    return visible;
}

// The cells Read gets wrong, as "(c, r) kind xN for kind xN".
std::string Misread(const TBoardCells& Read, const TBoardCells& Expected) {
    std::string text;
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const TCell read = Read[CellIndex(c, r)], right = Expected[CellIndex(c, r)];
            if (read == right) continue;
            text += " (" + std::to_string(c) + ", " + std::to_string(r) + ") " +
                    std::to_string(int(read.Kind)) + " x" + std::to_string(int(read.Count)) +
                    " for " + std::to_string(int(right.Kind)) + " x" +
                    std::to_string(int(right.Count));
        }
    return text;
}

struct TCover {
    std::string Name;
    QBrush Brush;
    // The masks for found boards take a window of a gem's colour for that gem:
    // it must be caught and reported. White and grey match no mask and read
    // as empty cells; a pattern may match one.
    bool Reported;
};

class CoveredCell : public ShippedRecognitionTest {
protected:
    std::vector<TCover> Covers() const {
        std::vector<TCover> covers;
        const char* names[] = {"red", "blue", "green", "skull"};
        for (int m = miGemRed; m <= miSkull; ++m)
            covers.push_back(
                {names[m], QBrush(QColor(FlatMaskColour(Recog.FoundMasks[size_t(m)]))), true});
        covers.push_back({"white", QBrush(Qt::white), false});
        covers.push_back({"grey", QBrush(QColor(128, 128, 128)), false});
        // Checks of 3 pixels in the colours of two gems.
        QImage checks(6, 6, QImage::Format_RGB32);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                checks.setPixel(x, y,
                                (x / 3 + y / 3) % 2 ? FlatMaskColour(Recog.FoundMasks[miGemGreen])
                                                    : FlatMaskColour(Recog.FoundMasks[miGemRed]));
        covers.push_back({"checks", QBrush(checks), false});
        return covers;
    }
};

TEST_F(CoveredCell, NeverReadsAsAGem) {
    const int column = 3, row = 4;
    unsigned seed = 700;
    for (const double scale : {1.0, 1.5, 2.0})
        for (const TCover& cover : Covers()) {
            TBoardCells cells = RandomBoard(seed++);
            cells[CellIndex(column, row)] = TCell{gkGreen, 1};
            const QImage board = ScaledPicture(BoardPicture(cells), scale);
            const double actual = double(board.width()) / BoardPictureSize;
            QImage desktop = DesktopPicture(DesktopWidth, DesktopHeight, dkOffice, seed, {},
                                            QRect(BoardX, BoardY, board.width(), board.height()));
            QPainter painter(&desktop);
            painter.drawImage(BoardX, BoardY, board);
            const QRectF hidden(BoardX + CellLeft(column) * actual, BoardY + CellTop(row) * actual,
                                CellPictureSize * actual, CellPictureSize * actual);
            painter.fillRect(hidden, cover.Brush);
            painter.end();
            const std::string shown = cover.Name + " at scale " + std::to_string(scale);

            // Read where the board lies, as a capture reads a board the finder
            // placed (the finder itself is held to covered cells elsewhere).
            const TBoardArea area{BoardX + BoardMargin * actual, BoardY + BoardMargin * actual,
                                  CellPitch * actual};
            TBoardCells expected = Visible(cells);
            expected[CellIndex(column, row)] = TCell{gkEmpty, 1};
            TCellSet hiddenCell;
            hiddenCell.set(size_t(CellIndex(column, row)));
            Recog.SetScreenImage(ResampleBoardArea(desktop, area));
            Recog.RecognizeFound();
            EXPECT_EQ(Misread(Recog.RecognizedCells, expected), "") << shown;
            EXPECT_EQ(Recog.UnreadCells & ~hiddenCell, TCellSet()) << shown;
            if (cover.Reported) {
                EXPECT_EQ(Recog.UnreadCells, hiddenCell) << shown;
            }
            if (scale != 1.0) continue;
            // At our size, also as a capture at the capture point reads it.
            Recog.SetScreenImage(desktop.copy(area.Rect()));
            Recog.Recognize(false);
            EXPECT_EQ(Misread(Recog.RecognizedCells, expected), "")
                << shown << ", at the capture point";
            EXPECT_EQ(Recog.UnreadCells & ~hiddenCell, TCellSet())
                << shown << ", at the capture point";
        }
}

} // namespace
