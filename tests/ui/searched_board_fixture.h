// A main window holding a searched board (the green swap board, depth 2, every
// move kind), and helpers to click its tree's rows and its board picture and
// to tell what the pictures show. Real clicks through xdotool.
#pragma once

#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/ui/window_fixture.h"
#include "ui/picture_box.h"
#include "ui/result_tree_model.h"

#include <QPainter>
#include <QTreeView>

class SearchedBoardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Form->Session().Options().SetLevel(2);
        Form->Session().Options().SetCombos(0x1F);
        Form->ShowCapturedBoard(Board(GreenSwapBoardText));
        WaitForSearch();
        Form->Ui.TreeView->viewport()->update();
        X11Test::Idle(100);
    }

    TResultTreeModel& Model() {
        return static_cast<TResultTreeModel&>(*Form->Ui.TreeView->model());
    }
    auto Record(const QModelIndex& Index) {
        return Form->Session().Tree().Record(Model().NodeOf(Index));
    }

    // The first row below Parent whose record satisfies Pred.
    template <class TPred> QModelIndex FindRow(const QModelIndex& Parent, TPred Pred) {
        for (int row = 0; row < Model().rowCount(Parent); ++row) {
            const QModelIndex index = Model().index(row, 0, Parent);
            if (auto R = Record(index); R && Pred(*R)) return index;
        }
        return {};
    }

    QPoint RowPoint(const QModelIndex& Index) {
        Form->Ui.TreeView->scrollTo(Index);
        X11Test::Idle(50);
        const QRect rect = Form->Ui.TreeView->visualRect(Index);
        return Form->Ui.TreeView->viewport()->mapToGlobal(rect.topLeft() +
                                                          QPoint(30, rect.height() / 2));
    }
    bool ClickRow(const QModelIndex& Index, int Button = 1) {
        return ClickAt(RowPoint(Index), Button) && X11Test::WaitUntil([&] {
                   return Button != 1 || Form->Ui.TreeView->currentIndex() == Index;
               });
    }
    QPoint PicturePoint(int X, int Y) { return Form->Ui.Image->mapToGlobal(QPoint(X, Y)); }

    // What the board picture and the counters strip show for Cells.
    QImage BoardPicture(const TBoardCells& Cells) {
        QImage picture = Form->Ui.Image->Canvas;
        QPainter painter(&picture);
        Form->Session().Graphics().DrawBoard(painter, Cells);
        return picture;
    }
    QImage CountersStrip(const TBoardCells& Cells) {
        QImage strip = Form->Ui.ImageCurrent->Canvas;
        strip.fill(Form->palette().color(QPalette::Window));
        QPainter painter(&strip);
        painter.setFont(Form->font());
        painter.setBrush(Form->palette().color(QPalette::Window));
        Form->Session().Graphics().DrawCounters(painter, strip.rect(), Cells);
        return strip;
    }
    // Blank pictures, so that only what a click draws shows.
    void BlankPictures() {
        Form->Ui.Image->ClearCanvas(BoardPictureSize, BoardPictureSize);
        Form->Ui.ImageCurrent->ClearCanvas(136, 16);
    }
    static QPoint MarkerAt(TCellPos Pos) {
        return {8 + (PosColumn(Pos) - 1) * 54 - 1, 8 + (PosRow(Pos) - 1) * 54 - 1};
    }
};
