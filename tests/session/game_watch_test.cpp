// Following the game: when the watcher reads (a changed picture once it
// stands still, a cascade only at its end, a board sought on the screen only
// every few seconds), when it must not (busy, not started, stopped), and the
// session over it: the board read by itself, a user's correction kept while
// the game's board stays, the restore token kept at once.
#include "session/game_session.h"
#include "session/game_watch.h"

#include "tests/support/temp_folder.h"
#include "tests/ui/data_folder.h"

#include <QColor>
#include <QPainter>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Serves Screen (screen pixel (0, 0) at its pixel (0, 0)) as a watch sees it;
// counts the looks and says whether it started, and can end the pictures.
class TFakeWatch : public TScreenWatch {
public:
    TFakeWatch(const QImage& Screen, QString Why = {}, std::string Token = {})
        : FScreen(Screen), FWhy(std::move(Why)), FToken(std::move(Token)) {}
    void Start(std::function<void(const QString& Why)> Done) override { Done(FWhy); }
    TGrabResult Look(const TRect32& Rect) override {
        Looks.push_back(Rect);
        return {CutPicture(FScreen, QPoint(0, 0), Rect), {}};
    }
    std::string RestoreToken() const override { return FToken; }
    bool ServesCaptures() const override { return Serves; }
    void End(const QString& Why) { OnEnded(Why); }

    std::vector<TRect32> Looks;
    bool Serves = false;

private:
    const QImage& FScreen;
    QString FWhy;
    std::string FToken;
};

// The same screen for a capture; counts the grabs, and fails them while
// Fails is set.
class TFakeGrabber : public TScreenGrabber {
public:
    explicit TFakeGrabber(const QImage& Screen, int* Grabs = nullptr, bool Fails = false)
        : FScreen(Screen), FGrabs(Grabs), FFails(Fails) {}
    TGrabResult Grab(const TRect32& Rect) override {
        if (FGrabs) ++*FGrabs;
        if (FFails) return GrabFailure(QStringLiteral("no screenshot"));
        return {CutPicture(FScreen, QPoint(0, 0), Rect), {}};
    }

private:
    const QImage& FScreen;
    int* FGrabs;
    bool FFails;
};

QImage Plain(QColor Colour) {
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Colour);
    return picture;
}

constexpr int RestCheckMs = 150;
constexpr TRect32 Area{5, 6, 25, 36};

// A watcher over a screen the test paints, on the test's clock: each Step
// happens when the last one asked for.
class GameWatch : public testing::Test {
protected:
    GameWatch() {
        TGameWatch::THooks hooks;
        hooks.Area = [] { return Area; };
        hooks.RestCheckMs = [] { return RestCheckMs; };
        hooks.RestLimitMs = [this] { return RestLimitMs; };
        hooks.Busy = [this] { return Busy; };
        hooks.Capture = [this] {
            Captures.push_back(Now);
            return Sight;
        };
        hooks.Started = [this] { ++Starts; };
        hooks.Stopped = [this](const QString& Why) { Stops.push_back(Why); };
        Watcher = std::make_unique<TGameWatch>(std::move(hooks));
    }

    TFakeWatch& Start(QString Why = {}) {
        auto watch = std::make_unique<TFakeWatch>(Screen, std::move(Why));
        TFakeWatch& fake = *watch;
        Watcher->Start(std::move(watch));
        return fake;
    }
    // One look at the screen showing Picture; the clock moves on to the next.
    void Look(const QImage& Picture) {
        Screen = Picture;
        const int next = Watcher->Step(Now);
        ASSERT_GE(next, 0);
        Now += next;
    }

    QImage Screen = Plain(Qt::black);
    int64_t Now = 1000;
    int RestLimitMs = 2000;
    bool Busy = false;
    TWatchSight Sight = TWatchSight::Board;
    std::vector<int64_t> Captures;
    int Starts = 0;
    std::vector<QString> Stops;
    std::unique_ptr<TGameWatch> Watcher;
};

TEST_F(GameWatch, ReadsAChangedPictureOnlyOnceItStandsStill) {
    const QImage a = Plain(Qt::red), b = Plain(Qt::green), c = Plain(Qt::blue),
                 d = Plain(Qt::yellow), e = Plain(Qt::cyan), f = Plain(Qt::magenta);
    struct TCase {
        const char* Name;
        int RestLimitMs;
        std::vector<QImage> Looks;
        std::vector<int> Read; // the looks after which a capture was made
    } const cases[] = {
        {"the first picture, then nothing new", 2000, {a, a, a, a, a}, {1}},
        {"a cascade is read at its end only", 2000, {a, a, b, c, d, d, d, d}, {1, 5}},
        {"back to the picture read: nothing to read", 2000, {a, a, b, a, a, a}, {1}},
        {"still changing past the limit: read as it is",
         400,
         {a, a, b, c, d, e, f, f, f},
         {1, 5, 7}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        RestLimitMs = row.RestLimitMs;
        Captures.clear();
        TFakeWatch& watch = Start();
        std::vector<int> read;
        for (size_t i = 0; i < row.Looks.size(); ++i) {
            const size_t before = Captures.size();
            Look(row.Looks[i]);
            if (Captures.size() > before) read.push_back(int(i));
        }
        EXPECT_EQ(read, row.Read);
        // Only the capture area is looked at.
        for (const TRect32& rect : watch.Looks) EXPECT_EQ(rect, Area);
    }
}

TEST_F(GameWatch, ARestingPictureIsReadARestCheckAfterItsFirstLook) {
    Start();
    const QImage board = Plain(Qt::red);
    Look(Plain(Qt::white));
    Look(Plain(Qt::white));
    ASSERT_EQ(Captures.size(), 1u);
    // Unchanged, the area is looked at every LookIntervalMs and never read.
    for (int i = 0; i < 20; ++i) Look(Plain(Qt::white));
    EXPECT_EQ(Captures.size(), 1u);
    // A new board: seen within one look interval, read one rest check later.
    const int64_t shown = Now;
    Look(board);
    Look(board);
    ASSERT_EQ(Captures.size(), 2u);
    EXPECT_EQ(Captures.back() - shown, RestCheckMs);
}

TEST_F(GameWatch, WithoutABoardCapturesAreTriedOnlyEveryFewSeconds) {
    for (const TWatchSight sight : {TWatchSight::NoBoard, TWatchSight::Failed}) {
        SCOPED_TRACE(int(sight));
        Captures.clear();
        Start();
        Sight = sight;
        const int64_t end = Now + 10 * TGameWatch::RetryIntervalMs;
        while (Now < end) Look(Plain(Qt::white));
        ASSERT_GE(Captures.size(), 2u);
        for (size_t i = 1; i < Captures.size(); ++i) {
            EXPECT_GE(Captures[i] - Captures[i - 1], TGameWatch::RetryIntervalMs);
            EXPECT_LT(Captures[i] - Captures[i - 1],
                      TGameWatch::RetryIntervalMs + TGameWatch::LookIntervalMs);
        }
        // Once a board is read, an unchanged picture is not read again.
        Sight = TWatchSight::Board;
        while (Now < end + 2 * TGameWatch::RetryIntervalMs) Look(Plain(Qt::white));
        const size_t read = Captures.size();
        for (int i = 0; i < 30; ++i) Look(Plain(Qt::white));
        EXPECT_EQ(Captures.size(), read);
    }
}

// A capture cancelled while it looked for the board gave way to a capture of
// the user's: the picture is not captured again every few seconds, only once
// it changes.
TEST_F(GameWatch, ACancelledCaptureIsNotTriedAgainUntilThePictureChanges) {
    Start();
    Sight = TWatchSight::Cancelled;
    const int64_t end = Now + 3 * TGameWatch::RetryIntervalMs;
    while (Now < end) Look(Plain(Qt::white));
    EXPECT_EQ(Captures.size(), 1u);
    Sight = TWatchSight::Board;
    Look(Plain(Qt::red));
    Look(Plain(Qt::red));
    EXPECT_EQ(Captures.size(), 2u);
}

TEST_F(GameWatch, NothingIsLookedAtWhileBusyStoppedOrNotStarted) {
    EXPECT_LT(Watcher->Step(Now), 0) << "not started";
    TFakeWatch& refused = Start(QStringLiteral("declined"));
    EXPECT_FALSE(Watcher->Running());
    EXPECT_EQ(Stops, std::vector<QString>{QStringLiteral("declined")});
    EXPECT_EQ(Starts, 0);
    EXPECT_TRUE(refused.Looks.empty());
    EXPECT_LT(Watcher->Step(Now), 0);

    TFakeWatch& watch = Start();
    EXPECT_TRUE(Watcher->Running());
    EXPECT_EQ(Starts, 1);
    Busy = true;
    for (const QColor colour : {Qt::red, Qt::green, Qt::green, Qt::green}) Look(Plain(colour));
    EXPECT_TRUE(watch.Looks.empty());
    EXPECT_TRUE(Captures.empty());
    Busy = false;
    Look(Plain(Qt::green));
    Look(Plain(Qt::green));
    EXPECT_EQ(Captures.size(), 1u);

    // The pictures end: watching stops with their word.
    watch.End(QStringLiteral("sharing stopped"));
    EXPECT_FALSE(Watcher->Running());
    EXPECT_EQ(Stops.back(), QStringLiteral("sharing stopped"));
    EXPECT_LT(Watcher->Step(Now), 0);
}

// The session over a screen with the game's board at the capture point.
class GameSessionWatch : public testing::Test {
protected:
    void SetUp() override {
        Session = std::make_unique<TGameSession>(
            CopyDataFolder(FDir).toStdString(),
            [](const std::string& Message) { ADD_FAILURE() << Message; },
            std::make_unique<TFakeGrabber>(Screen));
        Session->LoadSettings();
    }
    void TearDown() override { Session->CancelSearch(); }

    // The screen with Cells as the game shows them, their first cell at the
    // capture point.
    void ShowBoard(const TBoardCells& Cells) {
        Screen = QImage(800, 600, QImage::Format_RGB32);
        Screen.fill(Qt::darkGray);
        QPainter painter(&Screen);
        painter.translate(Session->Options().CaptureX - BoardMargin,
                          Session->Options().CaptureY - BoardMargin);
        Session->Graphics().DrawBoard(painter, Cells);
    }
    // Looks until the watcher has looked Count more times.
    void Looks(int Count) {
        for (int i = 0; i < Count; ++i) Now += Session->Watch().Step(Now);
    }
    static TBoardCells Board(TGemKind First, TGemKind Second) {
        TBoardCells cells;
        for (int i = 0; i < CellCount; ++i)
            cells[size_t(i)] = TCell{(i / BoardSize + i) % 2 ? First : Second, 1};
        cells[0] = TCell{gkSkull, 1};
        return cells;
    }

    const TTempFolder FDir{"zarbix_watch"};
    QImage Screen;
    int64_t Now = 0;
    std::unique_ptr<TGameSession> Session;
};

TEST_F(GameSessionWatch, ReadsTheGamesBoardAndKeepsACorrectionUntilItChanges) {
    const TBoardCells first = Board(gkRed, gkBlue), second = Board(gkGreen, gkRed);
    ShowBoard(first);
    Session->StartWatch(std::make_unique<TFakeWatch>(Screen));
    ASSERT_TRUE(Session->Watching());
    Looks(4);
    EXPECT_EQ(Session->Table().Cells, first);

    // The user corrects a cell; the game's board stays, and so does the correction.
    ASSERT_TRUE(Session->SetCellKind(2, 1, gkGreen));
    const TBoardCells corrected = Session->Table().Cells;
    Looks(10);
    EXPECT_EQ(Session->Table().Cells, corrected);
    // A picture that changes but reads the same (the game's sparkle) keeps it too.
    Screen.setPixel(700, 500, qRgb(1, 2, 3));
    // On the grid line at the area's corner, where no gem or badge is read.
    Screen.setPixel(Session->Options().CaptureX, Session->Options().CaptureY, qRgb(1, 2, 3));
    Looks(4);
    EXPECT_EQ(Session->Table().Cells, corrected);

    // The game's board changes: it is read.
    ShowBoard(second);
    Looks(4);
    EXPECT_EQ(Session->Table().Cells, second);
}

TEST_F(GameSessionWatch, AHandCaptureSettlesTheWatcherAndTheTokenIsKeptAtOnce) {
    ShowBoard(Board(gkRed, gkBlue));
    auto watch = std::make_unique<TFakeWatch>(Screen, QString(), "chosen-screen");
    TFakeWatch& fake = *watch;
    Session->StartWatch(std::move(watch));
    EXPECT_EQ(Session->Options().CastToken, "chosen-screen");
    QSettings file(QString::fromStdString(Session->Options().IniPath()), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("main/cast_token")).toString(),
              QStringLiteral("chosen-screen"));

    // A capture by hand: the watcher has nothing left to read.
    ShowBoard(Board(gkGreen, gkRed));
    const TCaptureReport report = Session->Capture(true, {});
    ASSERT_TRUE(report.Outcome.Read);
    EXPECT_TRUE(report.NewBoard);
    Session->SetBoard(report.Cells);
    // The captures watching asks for, made by hand and counted.
    struct TCounted : TSessionListener {
        TGameSession& Session;
        int Read = 0;
        explicit TCounted(TGameSession& S) : Session(S) {}
        std::optional<TCaptureReport> WatchCapture(bool Locate) override {
            ++Read;
            return Session.Capture(Locate, {});
        }
    } counted(*Session);
    Session->SetListener(&counted);
    const size_t looked = fake.Looks.size();
    Looks(10);
    EXPECT_EQ(counted.Read, 0);
    EXPECT_EQ(fake.Looks.size(), looked + 10);
    // The same board read again is no new board.
    EXPECT_FALSE(Session->Capture(true, {}).NewBoard);
    Session->SetListener(nullptr);
}

// Where the watch's looks cost less than a grab (a stream against the
// portal's requests), the captures watching asks for read through them.
TEST_F(GameSessionWatch, ACaptureReadsThroughAWatchThatServesCaptures) {
    // Each case's game shows another board: one that reads as the last
    // reading would be taken for the user's correction standing.
    struct TCase {
        bool Serves;
        bool GrabWorks;
        bool Read;
        bool Grabbed;
        TGemKind First, Second;
    };
    const TCase cases[] = {
        {true, false, true, false, gkRed, gkBlue},
        {false, false, false, true, gkBlue, gkGreen},
        {false, true, true, true, gkGreen, gkBlue},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "serves " << c.Serves << ", grab works " << c.GrabWorks);
        const TBoardCells board = Board(c.First, c.Second);
        ShowBoard(board);
        Session->StopWatch();
        Session->SetBoard(Board(gkGreen, gkRed));
        int grabs = 0;
        Session->SetGrabber(std::make_unique<TFakeGrabber>(Screen, &grabs, !c.GrabWorks));
        auto watch = std::make_unique<TFakeWatch>(Screen);
        watch->Serves = c.Serves;
        Session->StartWatch(std::move(watch));
        ASSERT_TRUE(Session->Watching());
        Looks(4);
        EXPECT_EQ(Session->Table().Cells == board, c.Read);
        EXPECT_EQ(grabs > 0, c.Grabbed);
    }
}

} // namespace

namespace {

// Every key of config.ini at once at one extreme value: the session starts,
// watches and reads at whatever capture point the settings give, without a
// fault under the sanitizers (a capture point at the end of the int range
// once overflowed the watched area's arithmetic).
TEST(GameSessionExtremeSettings, WatchesWithAnyValueOfEveryKey) {
    const char* const sections[][2] = {
        {"points", "red blue green skull turn"},
        {"main", "capture_x capture_y level memory_limit rest_check_ms rest_limit_ms watch "
                 "game_hint"},
        {"recog", "count_limit count_rect_left count_rect_top count_rect_roght count_rect_bottom "
                  "gem_limit gem_rect_left gem_rect_top gem_rect_roght gem_rect_bottom "
                  "found_count_limit found_gem_limit"},
        {"spell", "vlast_limit haos_limit show_gems show_skulls show_form show_empty "
                  "calc_exchange calc_detonation calc_shift calc_aattack"},
    };
    for (const char* value : {"-2147483648", "2147483647", "-1", "0", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        const TTempFolder dir("zarbix_extreme");
        const std::string data = CopyDataFolder(dir).toStdString();
        std::string text;
        for (const auto& [section, keys] : sections) {
            text += "[" + std::string(section) + "]\n";
            std::string key;
            for (const char* k = keys;; ++k) {
                if (*k != ' ' && *k != '\0') {
                    key += *k;
                    continue;
                }
                text += key + "=" + value + "\n";
                key.clear();
                if (*k == '\0') break;
            }
        }
        WriteText(data + "/config.ini", text);
        QImage screen(800, 600, QImage::Format_RGB32);
        screen.fill(Qt::darkGray);
        TGameSession session(
            data, [](const std::string& Message) { ADD_FAILURE() << Message; },
            std::make_unique<TFakeGrabber>(screen));
        session.LoadSettings();
        const TzbxOptions& options = session.Options();
        for (const int32_t coordinate : {options.CaptureX, options.CaptureY}) {
            EXPECT_GE(coordinate, -MaxScreenCoordinate);
            EXPECT_LE(coordinate, MaxScreenCoordinate);
        }
        EXPECT_GE(options.Level, MinLevel);
        EXPECT_LE(options.Level, MaxLevel);
        // Draws the board at the capture point where the screen holds it (in
        // 64 bits: the capture point is what is under test).
        QPainter(&screen).drawImage(
            QPointF(double(options.CaptureX) - BoardMargin, double(options.CaptureY) - BoardMargin),
            session.Graphics().FBackground);
        session.StartWatch(std::make_unique<TFakeWatch>(screen));
        int64_t now = 0;
        for (int i = 0; i < 4 && session.Watching(); ++i) now += session.Watch().Step(now);
        session.CancelSearch();
    }
}

} // namespace
