// Following the game in the window, over real X11 grabs: a "game" window's
// board replaced by another is read without a key soon after it stands
// still, a cascade only at its end, a user's correction stays while the
// game's board stays, and the check box "Следить за игрой" is bound to the
// watch setting, unchecks itself with a word when watching cannot go on, and
// covers no other control.
#include "platform/platform.h"
#include "settings/options.h"
#include "tests/engine/test_boards.h"
#include "tests/ui/session_relay.h"
#include "tests/ui/window_fixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>

#include <random>
#include <vector>

namespace {

constexpr QPoint GamePlace(100, 100);
// The game's first cell: the board picture draws it 5 pixels inside.
constexpr QPoint TruePoint = GamePlace + QPoint(BoardMargin, BoardMargin);

// The X11 watch, counting its looks and telling of each.
class TCountingWatch : public TScreenWatch {
public:
    TCountingWatch(int& Looks, std::function<void()> AfterLook)
        : FInner(MakeGrabberWatch(CreateScreenGrabber())), FLooks(Looks),
          FAfterLook(std::move(AfterLook)) {}
    void Start(std::function<void(const QString& Why)> Done) override {
        FInner->Start(std::move(Done));
    }
    TGrabResult Look(const TRect32& Rect) override {
        TGrabResult look = FInner->Look(Rect);
        ++FLooks;
        if (FAfterLook) FAfterLook();
        return look;
    }

private:
    std::unique_ptr<TScreenWatch> FInner;
    int& FLooks;
    std::function<void()> FAfterLook;
};

// Every capture the watcher has made, and the cells it read.
class TReadRecorder : public TSessionRelay {
public:
    TReadRecorder(TGameSession& Session, std::vector<TBoardCells>& Reads)
        : TSessionRelay(Session), FReads(Reads) {}
    std::optional<TCaptureReport> WatchCapture(bool Locate) override {
        std::optional<TCaptureReport> report = TSessionRelay::WatchCapture(Locate);
        if (report) FReads.push_back(report->Cells);
        return report;
    }

private:
    std::vector<TBoardCells>& FReads;
};

class WatchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Game = std::make_unique<TGameWindow>(Picture(SampleBoard()), GamePlace);
        Game->show();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return Game->isVisible(); }));
        X11Test::Idle(200);
        ASSERT_EQ(Game->mapToGlobal(QPoint(0, 0)), GamePlace) << "the game window is misplaced";
        Form->activateWindow();
        Form->Session().Options().SetCaptureX(TruePoint.x());
        Form->Session().Options().SetCaptureY(TruePoint.y());
        Relay = std::make_unique<TReadRecorder>(Form->Session(), Reads);
    }
    void TearDown() override {
        Relay.reset();
        Game.reset();
        WindowTest::TearDown();
    }
    QImage Picture(const TBoardCells& Cells) const {
        QImage picture(BoardPictureSize, BoardPictureSize, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        Form->Session().Graphics().DrawBoard(painter, Cells);
        return picture;
    }
    // Watches through the counting X11 watch; AfterLook runs after each look.
    void StartWatch(std::function<void()> AfterLook = {}) {
        Form->Session().StartWatch(std::make_unique<TCountingWatch>(Looks, std::move(AfterLook)));
        ASSERT_TRUE(Form->Session().Watching());
    }
    bool Shows(const TBoardCells& Cells) const { return Form->Session().Table().Cells == Cells; }
    // Waits until the watcher has looked Count more times.
    void WaitForLooks(int Count) {
        const int until = Looks + Count;
        ASSERT_TRUE(X11Test::WaitUntil([&] { return Looks >= until; }));
    }
    QString Note() const {
        return Form->Ui.LabelCaptureNote && Form->Ui.LabelCaptureNote->isVisible()
                   ? Form->Ui.LabelCaptureNote->text()
                   : QString();
    }

    std::unique_ptr<TGameWindow> Game;
    std::vector<TBoardCells> Reads;
    std::unique_ptr<TReadRecorder> Relay;
    int Looks = 0;
};

TEST_F(WatchTest, ANewBoardIsReadWithoutAKeySoonAfterItStandsStill) {
    StartWatch();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Shows(SampleBoard()); }));
    WaitForSearch();

    std::mt19937 random(11);
    const TBoardCells next = RandomBoardWithoutLines(random);
    Game->SetPicture(Picture(next));
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Shows(next); }));
    const qint64 readMs = still.elapsed();
    // Seen within a look, read a rest check later: well under 1.5 s on an
    // idle machine; the margin is for a machine busy with other builds.
    RecordProperty("read_ms", int(readMs));
    std::printf("read %lld ms after the board stood still\n", static_cast<long long>(readMs));
    EXPECT_LT(readMs, 1500 + 1500);
    EXPECT_TRUE(Note().isEmpty()) << Note().toStdString();
}

TEST_F(WatchTest, ACascadeIsReadOnlyOnceItStandsStill) {
    std::mt19937 random(5);
    std::vector<QImage> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(Picture(RandomBoard(random)));
    const TBoardCells last = RandomBoardWithoutLines(random);
    // Once begun, every look sees the next frame of the cascade, then its
    // last board.
    size_t shown = SIZE_MAX;
    StartWatch([&] {
        if (shown >= frames.size()) return;
        ++shown;
        Game->SetPicture(shown < frames.size() ? frames[shown] : Picture(last));
    });
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Shows(SampleBoard()); }));
    Reads.clear();
    shown = 0;
    Game->SetPicture(frames[0]);
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Shows(last); }));
    WaitForLooks(5);
    ASSERT_EQ(Reads.size(), 1u) << "read in the middle of the cascade";
    EXPECT_EQ(Reads.front(), last);
}

TEST_F(WatchTest, ACorrectionStaysWhileTheGamesBoardStays) {
    StartWatch();
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Shows(SampleBoard()); }));
    const TCell first = Form->Session().Table().Cells[CellIndex(1, 1)];
    const TGemKind other = first.Kind == gkRed ? gkBlue : gkRed;
    ASSERT_TRUE(Form->Session().SetCellKind(1, 1, other));
    const TBoardCells corrected = Form->Session().Table().Cells;
    WaitForLooks(10);
    EXPECT_EQ(Form->Session().Table().Cells, corrected);

    std::mt19937 random(3);
    const TBoardCells next = RandomBoardWithoutLines(random);
    Game->SetPicture(Picture(next));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return Shows(next); }));
}

TEST_F(WatchTest, TheCheckBoxIsBoundToTheSettingAndSaysWhyWatchingStopped) {
    QCheckBox* box = Form->Ui.EditWatch;
    EXPECT_EQ(box->text(), QString::fromUtf8("Следить за игрой"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(Form->Session().Watching());
    ASSERT_TRUE(ClickControl(box));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return box->isChecked(); }));
    EXPECT_TRUE(Form->Session().Options().Watch);
    EXPECT_TRUE(Form->Session().Watching());
    // Read by itself, with no key.
    ASSERT_TRUE(X11Test::WaitUntil([this] { return Shows(SampleBoard()); }));

    ASSERT_TRUE(ClickControl(Form->Ui.ButtonSave));
    QSettings saved(QString::fromStdString(Form->Session().Options().IniPath()),
                    QSettings::IniFormat);
    ASSERT_TRUE(X11Test::WaitUntil([&] {
        saved.sync();
        return saved.value(QStringLiteral("main/watch")).toInt() == 1;
    }));
    // A window opened on the saved settings watches from the start.
    {
        TFormMain again(FData.toStdString());
        EXPECT_TRUE(again.Ui.EditWatch->isChecked());
        EXPECT_TRUE(again.Session().Watching());
    }

    ASSERT_TRUE(ClickControl(box));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return !box->isChecked(); }));
    EXPECT_FALSE(Form->Session().Options().Watch);
    EXPECT_FALSE(Form->Session().Watching());

    // Watching that cannot start unchecks the box and says why.
    ASSERT_TRUE(ClickControl(box));
    ASSERT_TRUE(X11Test::WaitUntil([&] { return box->isChecked(); }));
    Form->Session().StartWatch(MakeUnavailableWatch(QStringLiteral("no screen cast here")));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(Form->Session().Options().Watch);
    EXPECT_TRUE(Note().contains(QStringLiteral("no screen cast here"))) << Note().toStdString();
}

// The check boxes added beside the laid-out ones: "Следить за игрой" and
// "Показывать ход на поле игры" (in two lines).
TEST_F(WatchTest, TheCheckBoxCoversNoOtherControl) {
    for (QCheckBox* box : {Form->Ui.EditWatch, Form->Ui.EditGameHint}) {
        SCOPED_TRACE(box->text().toStdString());
        // In the window's coordinates: the box stands in the settings' panel.
        const QRect place(box->mapTo(Form.get(), QPoint(0, 0)), box->size());
        // Its caption whole, at this scale's font, and inside the window.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect caption =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const QSize text = box->fontMetrics().size(0, box->text());
        const int captionEnd = place.x() + caption.x() + text.width();
        EXPECT_LE(captionEnd, place.right());
        EXPECT_LE(captionEnd, Form->width());
        EXPECT_LE(text.height(), place.height());
        EXPECT_GE(place.top(), 0);
        EXPECT_LE(place.bottom(), Form->height());
        // The controls laid out beside it: the window's and its panel's own.
        for (QWidget* other : Form->findChildren<QWidget*>()) {
            if (other == box || !other->isVisible() || other->isAncestorOf(box) ||
                (other->parentWidget() != Form.get() &&
                 other->parentWidget() != box->parentWidget()))
                continue;
            const QRect otherPlace(other->mapTo(Form.get(), QPoint(0, 0)), other->size());
            EXPECT_FALSE(place.intersects(otherPlace))
                << other->metaObject()->className() << " " << other->objectName().toStdString()
                << " at " << other->x() << "," << other->y();
        }
    }
    X11Test::SaveScreenshot(QStringLiteral("watch_check_box"));
}

} // namespace
