/*
 * Renders rows of the result tree and reads the pixels back to check their colours. One test grabs
 * a shown tree view and follows the row colour from the text area to the right edge, on two
 * levels, selected and not. The other hands two indexes straight to the view's item delegate, over
 * a black image, and counts the sky blue pixels. Both build a Fixture, search a small board in its
 * tree and reach the rows through the model, so the search has to come before any index is taken,
 * and a level has to be opened or fetched before its rows exist.
 */
#include "ui/log_item_delegate.h"

#include "graphics/graphics.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "ui/result_tree_model.h"
#include "ui/result_tree_view.h"

#include <QImage>
#include <QPainter>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Members are destroyed in reverse order, so the view goes before the model it shows, and the
// model before the tree it was built on.
struct Fixture {
    TzbxOptions Options{"/nonexistent/config.ini"};
    TzbxGraphics Graphics;
    TResultTree Tree;
    TResultTreeModel Model{Tree};
    QTreeView View;

    Fixture() {
        std::string error;
        // The ASSERT macros return from the function, which a constructor does not allow, so a
        // failed load is reported and the test runs on.
        EXPECT_TRUE(Graphics.LoadImages(ZARBIX_SOURCE_DIR "/data", error)) << error;
        Options.Display = ShowItemBit(siGems) | ShowItemBit(siSkulls);
        // Graphics keeps a pointer; Options is declared before it and so outlives it.
        Graphics.FOptions = &Options;
        TSearchConfig config;
        config.Combos = MoveKindBit(mkExchange);
        config.Points = {10, 10, 10, 20, 200};
        Tree.SetConfig(config);
        SetupResultTreeView(View, Model, Graphics);
        View.resize(282, 289);
        View.show();
    }

    // Takes the viewport without the view's frame, so that pixel positions are the coordinates
    // visualRect gives.
    QImage Grab() {
        return View.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The first column of the row's own background at the middle of Rect's
// height: where the turn slot (23 pixels, empty without an extra turn) starts.
int RowStart(const QImage& Image, const QRect& Rect, QColor Fill) {
    const int y = Rect.center().y();
    for (int x = 0; x + 20 < Image.width(); ++x) {
        bool run = true;
        // A run of 20 fits into the 23 pixel slot, while a shorter stretch of the same colour
        // further left is passed over.
        for (int i = 0; i < 20 && run; ++i) run = Image.pixelColor(x + i, y) == Fill;
        if (run) return x;
    }
    // No run found: -1 is left of any visible row, so the caller's check against rect.left() stops
    // the test.
    return -1;
}

TEST(LogItemDelegate, RowsSpanFromTheTextToTheRightEdgeInTheirColour) {
    Fixture f;
    f.Tree.RestartSearch(Board(R"(
g b s b r g
b s g b r r
b g b g g r
g b s g g s
g s g s s r
s b b r s s
)"),
                         2);
    const QModelIndex top = f.Model.index(0, 0);
    f.View.expand(top);
    f.Grab(); // lays the view out, which shows the opened level
    // Rows whose turn slot is empty, so that the row's colour shows there.
    auto plainRows = [&](const QModelIndex& Parent) {
        std::vector<QModelIndex> rows;
        for (int row = 0; row < f.Model.rowCount(Parent); ++row) {
            const QModelIndex index = f.Model.index(row, 0, Parent);
            // Record gives nothing for a placeholder, so Parent must be a level that holds
            // results.
            if (!f.Tree.Record(f.Model.NodeOf(index))->Gains.ExtraTurn) rows.push_back(index);
        }
        return rows;
    };
    const std::vector<QModelIndex> roots = plainRows({});
    const std::vector<QModelIndex> children = plainRows(top);
    // Each level needs two rows: one to select and one to look at while the other is selected.
    ASSERT_GE(roots.size(), 2u);
    ASSERT_GE(children.size(), 2u);

    const QColor base = f.View.palette().color(QPalette::Base);
    // With equal colours a selected row could not be told from the others.
    ASSERT_NE(base, SelectedRowColor);
    struct TCase {
        QModelIndex Row;
        QModelIndex Selected;
        int Level;
    };
    // Each level is seen once selected and once beside a selected row, so colour spilling over
    // from the selection shows up as well.
    const TCase cases[] = {
        {roots[1], roots[1], 0},
        {roots[0], roots[1], 0},
        {children[1], children[1], 1},
        {children[0], children[1], 1},
    };
    int levelStart[2] = {-1, -1};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.Row.row() << " level " << c.Level
                                        << (c.Row == c.Selected ? " selected" : ""));
        f.View.setCurrentIndex(c.Selected);
        const QImage image = f.Grab();
        const QColor fill = c.Row == c.Selected ? SelectedRowColor : base;
        const QRect rect = f.View.visualRect(c.Row);
        const int y = rect.center().y();

        const bool selected = c.Row == c.Selected;
        // The row's own colour starts at the text area, right of the
        // indentation and the button; the view's painting stays left of it.
        // (The window colour is also the view's, so only sky blue shows where.)
        int start = rect.left();
        if (selected) {
            start = RowStart(image, rect, fill);
            ASSERT_GE(start, rect.left());
            EXPECT_LE(start, rect.left() + 4);
            // The pixel just before the run must differ, which shows that the selection colour
            // begins here and does not fill the indentation.
            EXPECT_NE(image.pixelColor(start - 1, y), SelectedRowColor);
            if (levelStart[c.Level] < 0) levelStart[c.Level] = start;
        }
        EXPECT_GE(rect.height(), 18) << "16-pixel icons need their room";

        // The score column is drawn 170 pixels in; the colour runs on to the
        // view's right edge.
        bool drawn = false;
        // With the column at 170, some pixel from 170 to 189 past the start must differ from the
        // fill; from 250 on none may.
        for (int x = start + RowScoreColumn; x < start + RowScoreColumn + 20; ++x)
            drawn = drawn || image.pixelColor(x, y) != fill;
        EXPECT_TRUE(drawn) << "no score at the score column";
        for (int x = start + RowScoreColumn + 80; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), fill) << "at x " << x;
        EXPECT_EQ(image.width(), f.View.viewport()->width());
    }
    // One level of indentation moves the start by 19 pixels. Had neither level been measured, both
    // would still be -1 and the difference 0.
    EXPECT_EQ(levelStart[1] - levelStart[0], 19);
}

TEST(LogItemDelegate, PlaceholdersKeepTheViewsPainting) {
    Fixture f;
    // The one match is made by swapping the bottom r and b, which stacks three reds in the last
    // column. Depth 1 leaves a placeholder below that swap.
    f.Tree.RestartSearch(Board(R"(
. . . . . .
. . . . . .
. . . . . .
. . . . . r
. . . . . r
. . . . r b
)"),
                         1);
    const QModelIndex swap = f.Model.index(0, 0);
    f.Model.fetchMore(swap); // shows the placeholder without opening the node
    const QModelIndex placeholder = f.Model.index(0, 0, swap);
    ASSERT_TRUE(placeholder.isValid());
    ASSERT_FALSE(f.Tree.Record(f.Model.NodeOf(placeholder)));

    // Both rows are painted with the same selected state, so a difference in the pictures comes
    // from the index alone.
    for (const QModelIndex& index : {swap, placeholder}) {
        QStyleOptionViewItem option;
        option.initFrom(f.View.viewport());
        option.widget = &f.View;
        option.rect = QRect(0, 0, 282, 20);
        option.state |= QStyle::State_Selected;
        QImage image(282, 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            f.View.itemDelegate()->paint(&painter, option, index);
        }
        int sky = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sky += image.pixelColor(x, y) == SelectedRowColor;
        if (index == swap) {
            // 2000 of the 282 x 20 = 5640 pixels, which leaves room for the text and icons drawn
            // over the colour.
            EXPECT_GT(sky, 200 * 10) << "a selected result row is sky blue";
        } else {
            EXPECT_EQ(sky, 0) << "a placeholder is painted by the view alone";
        }
    }
}

} // namespace
