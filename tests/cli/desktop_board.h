// The sample board in our art on desktop-like pictures, for the commands that
// find the board before they read it: one desktop with the board at (X, Y),
// one without a board, and the board's text, written into a folder.
#pragma once

#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "tests/support/board_picture.h"
#include "tools/desktop/desktop_art.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <fstream>
#include <string>

struct TDesktopBoard {
    static inline const std::string DataDir = ZARBIX_SOURCE_DIR "/data/";
    // Where the board picture lies; its recognition area is BoardMargin further in.
    static constexpr int X = 713, Y = 405;

    TBoardCells Board{};
    std::string WithBoard, NoBoard, BoardText;

    // Writes the pictures and the board's text into Folder (ending in a separator).
    void Write(const std::string& Folder) {
        WithBoard = Folder + "with_board.png";
        NoBoard = Folder + "no_board.png";
        BoardText = Folder + "board.txt";
        std::ifstream sample(DataDir + "sample-board.txt");
        std::string error;
        ASSERT_TRUE(ParseBoardText(sample, Board, error)) << error;
        const QImage board = Picture();
        QImage desktop =
            DesktopPicture(2560, 1440, dkMixed, 7, {}, QRect(X, Y, board.width(), board.height()));
        QPainter(&desktop).drawImage(X, Y, board);
        ASSERT_TRUE(desktop.save(QString::fromStdString(WithBoard)));
        ASSERT_TRUE(DesktopPicture(1920, 1080, dkGrids, 3).save(QString::fromStdString(NoBoard)));
        std::ofstream(BoardText) << FormatBoardText(Board);
    }

    // The board as the window's board picture draws it.
    QImage Picture() const { return DrawnBoard(TzbxGraphics(DataDir), Board); }
};
