/*
 * Follows settings through their whole path: text in a config.ini of a temporary folder, Load into
 * the fields of TzbxOptions, setters that store a value and report it to the window, and Save back
 * into the same text. Creating the object reads nothing, so a case has to call Load, directly or
 * through LoadFrom, to get values from the file. Saves are checked against the bytes of the file,
 * because lines that a save does not own have to stay as they were. Cases that change the file
 * size limit or the current folder of the process put it back before they check results.
 */
#include "settings/options.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the main window's controls show, as the settings push it.
struct TFakeWindow {
    // Keeps the last value pushed per edit, while the two lists below keep the history; a repeated
    // push to an edit therefore goes unnoticed here and is counted in a test of its own.
    std::map<TSpinEdit, int32_t> Spins;
    std::vector<TMoveKinds> Combos; // every set reported, in order
    std::vector<TShowItems> Displays;

    // The callbacks hold this, so the window has to stay in place for as long as Options may
    // report to it.
    void Bind(TzbxOptions& Options) {
        Options.Listener.SetSpinValue = [this](TSpinEdit Edit, int32_t Value) {
            Spins[Edit] = Value;
        };
        Options.Listener.CombosChanged = [this](TMoveKinds Value) { Combos.push_back(Value); };
        Options.Listener.DisplayChanged = [this](TShowItems Value) { Displays.push_back(Value); };
    }
};

// The saved keys at their defaults, in the order a save into an empty file
// writes them.
const std::string DefaultSavedKeys = "[points]\nred=10\nblue=10\ngreen=10\nskull=20\nturn=200\n"
                                     "[spell]\nvlast_limit=1\nhaos_limit=10\n"
                                     "show_gems=1\nshow_skulls=1\nshow_form=0\nshow_empty=0\n"
                                     "calc_exchange=1\ncalc_detonation=0\ncalc_shift=0\n"
                                     "calc_aattack=0\n"
                                     "[main]\ncapture_x=10\ncapture_y=10\nlevel=4\nwatch=0\n"
                                     "game_hint=0\ncast_token=\n";

// The test framework builds a new fixture for each test, so each starts with its own folder and no
// config.ini; within one test, LoadFrom rewrites the same file and returns a new object.
class Options : public ::testing::Test {
protected:
    // Loads settings from a file holding Text.
    std::unique_ptr<TzbxOptions> LoadFrom(std::string_view Text) {
        WriteText(Path, Text);
        auto options = std::make_unique<TzbxOptions>(Path.string());
        options->Load();
        return options;
    }

    void ExpectDefaults(const TzbxOptions& O) {
        EXPECT_EQ(O.RedPoints, 10);
        EXPECT_EQ(O.BluePoints, 10);
        EXPECT_EQ(O.GreenPoints, 10);
        EXPECT_EQ(O.SkullPoints, 20);
        EXPECT_EQ(O.TurnPoints, 200);
        EXPECT_EQ(O.CaptureX, 10);
        EXPECT_EQ(O.CaptureY, 10);
        EXPECT_EQ(O.Level, 4);
        EXPECT_EQ(O.Display, ShowItemBit(siGems) | ShowItemBit(siSkulls));
        EXPECT_EQ(O.Combos, MoveKindBit(mkExchange));
        EXPECT_EQ(O.CountLimit, 500);
        EXPECT_EQ(O.CountRect, (TRect32{33, 40, 48, 50}));
        EXPECT_EQ(O.GemLimit, 50);
        EXPECT_EQ(O.GemRect, (TRect32{23, 17, 27, 21}));
        EXPECT_EQ(O.FoundGemLimit, 460);
        EXPECT_EQ(O.FoundCountLimit, 2144);
        EXPECT_EQ(O.VlastLimit, 1);
        EXPECT_EQ(O.HaosLimit, 10);
        EXPECT_EQ(O.RestCheckMs, 150);
        EXPECT_EQ(O.RestLimitMs, 2000);
        EXPECT_FALSE(O.Watch);
        EXPECT_EQ(O.CastToken, "");
        EXPECT_FALSE(O.GameHint);
        EXPECT_FALSE(O.Updating);
    }

    // The order matters: Folder is built from Temp and Path from Folder, and members are
    // initialised in the order they are declared.
    const TTempFolder Temp{"zarbix_options"};
    const fs::path Folder = Temp.Path();
    const fs::path Path = Folder / "config.ini";
};

} // namespace

TEST_F(Options, CreationReadsNothing) {
    WriteText(Path, "[points]\nred=77\n");
    TzbxOptions options(Path.string());
    // Neither the file's 77 nor the default 10: the fields stay at zero until Load, which is what
    // supplies the defaults too.
    EXPECT_EQ(options.RedPoints, 0);
    EXPECT_EQ(options.Combos, 0);
    EXPECT_EQ(options.Display, 0);
    EXPECT_EQ(options.GemRect, TRect32{});
    EXPECT_FALSE(options.Updating);
    EXPECT_EQ(options.IniPath(), Path.string());
}

TEST_F(Options, NoFileLoadsDefaultsAndShowsThemInTheWindow) {
    TzbxOptions options(Path.string());
    TFakeWindow window;
    window.Bind(options);
    options.Load();
    ExpectDefaults(options);
    const std::map<TSpinEdit, int32_t> spins = {{TSpinEdit::Red, 10},   {TSpinEdit::Blue, 10},
                                                {TSpinEdit::Green, 10}, {TSpinEdit::Skull, 20},
                                                {TSpinEdit::Turn, 200}, {TSpinEdit::Level, 4}};
    EXPECT_EQ(window.Spins, spins);
    // Sets start empty and grow one element at a time.
    EXPECT_EQ(window.Combos, (std::vector<TMoveKinds>{0, MoveKindBit(mkExchange)}));
    // show_form and show_empty default to 0 and cause no report, so two items give three reports,
    // the empty set included.
    EXPECT_EQ(window.Displays,
              (std::vector<TShowItems>{0, ShowItemBit(siGems),
                                       ShowItemBit(siGems) | ShowItemBit(siSkulls)}));
    EXPECT_FALSE(fs::exists(Path)); // loading creates nothing
}

TEST_F(Options, UnusableFilesLoadDefaults) {
    // The key stands in the part that a cut-off read would still hold, so a value of 3 would show
    // that an oversized file had been used in part.
    const std::string huge = "[points]\nred=3\n" + std::string(2 * 1024 * 1024, '#');
    // The literal is split after \x7f because a hex escape takes in each hex digit that follows,
    // and the E of ELF is one. The bytes contain zeros, hence the explicit length below.
    const char binary[] = "\x7f"
                          "ELF\x02\x01\x01\x00\x00[points]\x00red=3\xff\xfe\n\x00\x00";
    // The last two are plain text without a usable key: a header that is never closed leaves red=3
    // outside the section, and in the other the one line has no name and the next no equals sign.
    const std::string cases[] = {huge, std::string(binary, sizeof binary - 1), "\xEF\xBB\xBF",
                                 "[points\nred=3\n", "[points]\n=3\nred\n"};
    for (const auto& text : cases) {
        auto options = LoadFrom(text);
        ExpectDefaults(*options);
    }
    // A folder where the file should be.
    fs::remove(Path);
    fs::create_directory(Path);
    TzbxOptions options(Path.string());
    options.Load();
    ExpectDefaults(options);
}

// The board-at-rest timing: read as written, held within bounds, and never
// written by a save.
TEST_F(Options, RestTimingIsReadAndBoundedButNotSaved) {
    // The check is held to 0..10000 and the limit to 0..60000, so -5 becomes 0 and 99999999
    // becomes 60000. Zero is a legal value of its own, and x, being no integer, gives the default
    // 2000 and not a bound.
    const struct {
        const char* Text;
        int32_t Check, Limit;
    } cases[] = {
        {"[main]\nrest_check_ms=40\nrest_limit_ms=500\n", 40, 500},
        {"[main]\nrest_check_ms=0\nrest_limit_ms=0\n", 0, 0},
        {"[main]\nrest_check_ms=-5\nrest_limit_ms=99999999\n", 0, 60000},
        {"[main]\nrest_check_ms=86400000\nrest_limit_ms=x\n", 10000, 2000},
    };
    for (const auto& c : cases) {
        auto options = LoadFrom(c.Text);
        EXPECT_EQ(options->RestCheckMs, c.Check) << c.Text;
        EXPECT_EQ(options->RestLimitMs, c.Limit) << c.Text;
    }
    auto options = LoadFrom("[main]\nlevel=3\n");
    options->RestCheckMs = 77;
    std::string error;
    ASSERT_TRUE(options->Save(error)) << error;
    std::ifstream saved(Path);
    const std::string text((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_EQ(text.find("rest_"), std::string::npos) << text;
}

// Every number is held within its key's range, and what was refused or
// changed is told with the file and the key.
TEST_F(Options, ValuesOutOfRangeAreHeldAndTold) {
    const struct {
        const char* Text;
        int32_t TzbxOptions::*Field;
        int32_t Value;
        const char* Problem; // "" when the value is taken as it is
    } cases[] = {
        {"[main]\nlevel=-5\n", &TzbxOptions::Level, 1,
         "[main] level=\"-5\" lies outside 1..20; 1 used"},
        {"[main]\nlevel=0\n", &TzbxOptions::Level, 1, "[main] level=\"0\" lies outside"},
        {"[main]\nlevel=2147483647\n", &TzbxOptions::Level, 20, "; 20 used"},
        {"[main]\nlevel=20\n", &TzbxOptions::Level, 20, ""},
        {"[main]\ncapture_x=-2147483648\n", &TzbxOptions::CaptureX, -32767,
         "[main] capture_x=\"-2147483648\" lies outside -32767..32767; -32767 used"},
        {"[main]\ncapture_y=2147483647\n", &TzbxOptions::CaptureY, 32767, "capture_y"},
        {"[main]\ncapture_y=-32767\n", &TzbxOptions::CaptureY, -32767, ""},
        {"[main]\nlevel=99999999999\n", &TzbxOptions::Level, 4,
         "[main] level=\"99999999999\" is not an integer; 4 used"},
        {"[main]\nmemory_limit=-1\n", &TzbxOptions::MemoryLimit, 0, "memory_limit"},
        {"[recog]\ngem_limit=-1\n", &TzbxOptions::GemLimit, 0, "[recog] gem_limit"},
        {"[recog]\nfound_count_limit=-2147483648\n", &TzbxOptions::FoundCountLimit, 0,
         "found_count_limit"},
        {"[points]\nred=-2147483648\n", &TzbxOptions::RedPoints, INT32_MIN, ""},
        {"[points]\nred=\x1b[2J\n", &TzbxOptions::RedPoints, 10,
         "[points] red=\"\\x1b[2J\" is not an integer; 10 used"},
    };
    // A number that fits 32 bits is held at the nearest bound: level=2147483647 gives 20. One that
    // does not fit, 99999999999, counts as no integer and gives the default 4 instead. The red key
    // has no bounds, so even INT32_MIN passes without a report. An escape character in the text is
    // told as the four visible characters \x1b, so printing the message does not send it to a
    // terminal.
    for (const auto& c : cases) {
        auto options = LoadFrom(c.Text);
        EXPECT_EQ((*options).*c.Field, c.Value) << c.Text;
        if (*c.Problem == '\0') {
            EXPECT_TRUE(options->LoadProblems.empty()) << c.Text;
            continue;
        }
        ASSERT_EQ(options->LoadProblems.size(), 1u) << c.Text;
        const std::string told = DescribeLoadProblem(options->LoadProblems[0]);
        EXPECT_EQ(told.rfind(Path.string() + ": [", 0), 0u);
        EXPECT_NE(told.find(c.Problem), std::string::npos) << told;
    }
    // Region edges stay inside the 51 x 51 cell.
    auto options = LoadFrom("[recog]\ngem_rect_left=-2147483648\ngem_rect_top=51\n"
                            "count_rect_roght=2147483647\ncount_rect_bottom=-1\n");
    // Each edge is held to 0..50 by itself: 51 becomes 50, and -2147483648 becomes 0. The edges
    // not given keep their defaults, and opposite edges are not compared, so a bottom of 0 stands
    // with a top of 40.
    EXPECT_EQ(options->GemRect, (TRect32{0, 50, 27, 21}));
    EXPECT_EQ(options->CountRect, (TRect32{33, 40, 50, 0}));
    EXPECT_EQ(options->LoadProblems.size(), 4u);
}

// A file of the old Mac line ends (CR alone) is read line by line, and a save
// changes its keys in place with the same line ends instead of adding sections.
TEST_F(Options, CrLineEndsAreReadAndKeptBySave) {
    auto options = LoadFrom("[points]\rred=7\r[recog]\rgem_limit=9\r[main]\rlevel=3\r");
    EXPECT_EQ(options->RedPoints, 7);
    EXPECT_EQ(options->GemLimit, 9);
    EXPECT_EQ(options->Level, 3);
    options->SetRedPoints(8);
    std::string error;
    ASSERT_TRUE(options->Save(error)) << error;
    std::ifstream saved(Path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(saved)), {});
    // The keys that the save adds must end in CR too. A single LF would change how the whole file
    // is read, since CR ends lines only in a text without LF.
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.rfind("[points]\rred=8\r", 0), 0u) << text;
    EXPECT_EQ(text.find("[points]", 1), std::string::npos) << text;
    EXPECT_EQ(text.find("[main]"), text.rfind("[main]")) << text;
    EXPECT_NE(text.find("[recog]\rgem_limit=9\r"), std::string::npos) << text;
    TzbxOptions again(Path.string());
    again.Load();
    EXPECT_EQ(again.RedPoints, 8);
    EXPECT_EQ(again.GemLimit, 9);
}

// A file that cannot be read is told, not silently replaced by the defaults.
TEST_F(Options, AnUnreadableFileIsTold) {
    auto options = LoadFrom("[points]\nred=3\n" + std::string(2 * 1024 * 1024, '#'));
    ExpectDefaults(*options);
    ASSERT_EQ(options->LoadProblems.size(), 1u);
    EXPECT_EQ(DescribeLoadProblem(options->LoadProblems[0]),
              Path.string() + ": larger than 1024 KiB, too large for a settings "
                              "file; every setting at its default");
    std::string error;
    EXPECT_FALSE(options->Save(error));
}

TEST_F(Options, SetKeysJoinOnlyOnExactlyOne) {
    struct TCase {
        const char* Line; // "" for a missing key
        bool In;
    };
    // The text is read as an integer first, so " +01 " counts as 1. A missing or bad value takes
    // the default, which is on here; 2 and -1 are good integers and simply not 1, so they turn the
    // item off.
    const TCase cases[] = {{"", true},
                           {"show_gems=1", true},
                           {"show_gems= +01 ", true},
                           {"show_gems=0", false},
                           {"show_gems=2", false},
                           {"show_gems=-1", false},
                           {"show_gems=abc", true}}; // a bad value reads as the default 1
    for (const auto& c : cases) {
        auto options = LoadFrom(std::string("[spell]\n") + c.Line + "\nshow_form=2\n");
        EXPECT_EQ(HasShowItem(options->Display, siGems), c.In) << c.Line;
        EXPECT_FALSE(HasShowItem(options->Display, siForm)) << c.Line;
        EXPECT_TRUE(HasShowItem(options->Display, siSkulls)) << c.Line;
    }
    auto options = LoadFrom("[SPELL]\nshow_gems=0\nshow_form=1\nshow_empty=1\ncalc_exchange=0\n"
                            "calc_detonation=1\ncalc_shift=1\ncalc_aattack=1\n");
    EXPECT_EQ(options->Display, ShowItemBit(siSkulls) | ShowItemBit(siForm) | ShowItemBit(siEmpty));
    EXPECT_EQ(options->Combos,
              MoveKindBit(mkDetonation) | MoveKindBit(mkShift) | MoveKindBit(mkAAttack));
}

TEST_F(Options, SwitchesAreOnOnlyOnExactlyOne) {
    struct TCase {
        const char* Line; // "" for a missing key
        bool Watch, GameHint;
    };
    // Here the default is off, so a bad value such as game_hint=abc ends as off, where
    // show_gems=abc ends as on. Each row checks both fields, so one switch cannot set the other
    // unnoticed.
    const TCase cases[] = {{"", false, false},
                           {"watch=1", true, false},
                           {"WATCH= 01", true, false},
                           {"watch=2", false, false},
                           {"watch=yes", false, false},
                           {"game_hint=1", false, true},
                           {"GAME_HINT = +01 ", false, true},
                           {"game_hint=0", false, false},
                           {"game_hint=2", false, false},
                           {"game_hint=-1", false, false},
                           {"game_hint=abc", false, false},
                           {"watch=1\ngame_hint=1", true, true}};
    for (const auto& c : cases) {
        auto options = LoadFrom(std::string("[Main]\n") + c.Line + "\n");
        EXPECT_EQ(options->Watch, c.Watch) << c.Line;
        EXPECT_EQ(options->GameHint, c.GameHint) << c.Line;
    }
}

TEST_F(Options, ReadsEveryKeyWithoutRegardToCase) {
    // The edge keys are spelled roght; count_rect_right is an unknown key, and its 99 must not
    // reach CountRect, whose third value stays 4.
    auto options = LoadFrom("[Points]\r\nRED = abc\r\nBlue=-5\r\ngreen=2147483647\r\n"
                            "skull=-2147483648\r\nturn=7\r\n"
                            "[MAIN]\r\nCapture_X=100\r\ncapture_y=200\r\nlevel=2\r\n"
                            "[recog]\r\ncount_limit=1\r\ncount_rect_left=2\r\ncount_rect_top=3\r\n"
                            "count_rect_roght=4\r\ncount_rect_bottom=5\r\ngem_limit=6\r\n"
                            "gem_rect_left=7\r\ngem_rect_top=8\r\ngem_rect_roght=9\r\n"
                            "gem_rect_bottom=10\r\n"
                            "count_rect_right=99\r\n"
                            "[spell]\r\nvlast_limit=11\r\nhaos_limit=12\r\n");
    EXPECT_EQ(options->RedPoints, 10); // red=abc is a bad value
    EXPECT_EQ(options->BluePoints, -5);
    EXPECT_EQ(options->GreenPoints, INT32_MAX);
    EXPECT_EQ(options->SkullPoints, INT32_MIN);
    EXPECT_EQ(options->TurnPoints, 7);
    EXPECT_EQ(options->CaptureX, 100);
    EXPECT_EQ(options->CaptureY, 200);
    EXPECT_EQ(options->Level, 2);
    EXPECT_EQ(options->CountLimit, 1);
    EXPECT_EQ(options->CountRect, (TRect32{2, 3, 4, 5}));
    EXPECT_EQ(options->GemLimit, 6);
    EXPECT_EQ(options->GemRect, (TRect32{7, 8, 9, 10}));
    EXPECT_EQ(options->VlastLimit, 11);
    EXPECT_EQ(options->HaosLimit, 12);
}

TEST_F(Options, SaveThenLoadRoundTrips) {
    TzbxOptions saved(Path.string());
    saved.Load();
    saved.SetRedPoints(INT32_MIN);
    saved.SetBluePoints(-1);
    saved.SetGreenPoints(0);
    saved.SetSkullPoints(INT32_MAX);
    saved.SetTurnPoints(123);
    saved.SetCaptureX(-40);
    saved.SetCaptureY(1080);
    saved.SetLevel(7);
    saved.VlastLimit = 3;
    saved.HaosLimit = -2;
    // Both sets leave out what the defaults hold, so a load that fell back to the defaults could
    // not pass.
    saved.SetDisplay(ShowItemBit(siForm) | ShowItemBit(siEmpty));
    saved.SetCombos(MoveKindBit(mkShift) | MoveKindBit(mkAAttack));
    saved.Watch = true;
    saved.CastToken = "0f1e2d3c-token";
    saved.GameHint = true;
    std::string error;
    ASSERT_TRUE(saved.Save(error)) << error;
    EXPECT_EQ(error, "");

    TzbxOptions loaded(Path.string());
    loaded.Load();
    EXPECT_EQ(loaded.RedPoints, INT32_MIN);
    EXPECT_EQ(loaded.BluePoints, -1);
    EXPECT_EQ(loaded.GreenPoints, 0);
    EXPECT_EQ(loaded.SkullPoints, INT32_MAX);
    EXPECT_EQ(loaded.TurnPoints, 123);
    EXPECT_EQ(loaded.CaptureX, -40);
    EXPECT_EQ(loaded.CaptureY, 1080);
    EXPECT_EQ(loaded.Level, 7);
    EXPECT_EQ(loaded.VlastLimit, 3);
    EXPECT_EQ(loaded.HaosLimit, -2);
    EXPECT_EQ(loaded.Display, saved.Display);
    EXPECT_EQ(loaded.Combos, saved.Combos);
    EXPECT_TRUE(loaded.GameHint);
    EXPECT_TRUE(loaded.Watch);
    EXPECT_EQ(loaded.CastToken, "0f1e2d3c-token");
}

TEST_F(Options, LanguageReadsItsThreeValuesAndRussianForAnyOther) {
    // Key names ignore case but this value does not: EN is taken as any unknown word and gives
    // Russian, the same as no key at all.
    const std::pair<const char*, TLanguage> cases[] = {
        {"", TLanguage::Russian},
        {"language=ru\n", TLanguage::Russian},
        {"language=en\n", TLanguage::English},
        {"language=system\n", TLanguage::System},
        {"language=EN\n", TLanguage::Russian},
        {"language=de\n", TLanguage::Russian},
    };
    for (const auto& [line, language] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(LoadFrom(std::string("[main]\n") + line)->Language, language);
    }
    // The window's switch writes the key alone, at once.
    auto options = LoadFrom("[points]\nred=7\n[main]\nlanguage=ru\n");
    // Stays in memory only: the file below still holds red=7, as SaveLanguage must not carry other
    // unsaved changes with it.
    options->SetRedPoints(99);
    std::string error;
    ASSERT_TRUE(options->SaveLanguage(TLanguage::English, error)) << error;
    EXPECT_EQ(ReadText(Path), "[points]\nred=7\n[main]\nlanguage=en\n");
}

TEST_F(Options, CastTokenIsWrittenAloneAtOnce) {
    auto options = LoadFrom("[points]\nred=7\n[main]\nwatch=1\n");
    options->SetRedPoints(99); // unsaved: must stay so
    options->Watch = false;
    std::string error;
    ASSERT_TRUE(options->SaveCastToken("abc-123", error)) << error;
    // The new key goes after the last key of [main], and watch stays 1 although the field is false
    // by now.
    EXPECT_EQ(ReadText(Path), "[points]\nred=7\n[main]\nwatch=1\ncast_token=abc-123\n");
    // A token that would break the file's lines is kept as none.
    ASSERT_TRUE(options->SaveCastToken("abc\n[points]\nred=1", error)) << error;
    // The call still succeeds, and the field is emptied along with the file's value, so the two
    // agree.
    EXPECT_EQ(options->CastToken, "");
    EXPECT_EQ(ReadText(Path), "[points]\nred=7\n[main]\nwatch=1\ncast_token=\n");
    // A file that cannot be written is named, as by a save.
    TzbxOptions nowhere((Folder / "file" / "config.ini").string());
    WriteText(Folder / "file", "a file, not a folder");
    EXPECT_FALSE(nowhere.SaveCastToken("abc", error));
    EXPECT_EQ(error, "Unable to write to " + (Folder / "file" / "config.ini").string());
}

TEST_F(Options, SaveLeavesALastLineEndedByALoneCrReadingTheSame) {
    // The save gives the unowned last line its missing LF; the value must not change.
    auto options = LoadFrom("[recog]\ngem_limit=7\r");
    EXPECT_EQ(options->GemLimit, 7);
    std::string error;
    ASSERT_TRUE(options->Save(error)) << error;
    // The CR that closed the text turns into CRLF; the lines added after it end in LF, as the
    // text's one full line end is LF.
    EXPECT_TRUE(ReadText(Path).starts_with("[recog]\ngem_limit=7\r\n[points]\n"));
    TzbxOptions loaded(Path.string());
    loaded.Load();
    EXPECT_EQ(loaded.GemLimit, 7);
}

TEST_F(Options, SaveKeepsEveryOtherLine) {
    // Hand-tuned recognition values, comments and unknown keys, CRLF endings.
    const std::string before = "; tuned by hand\r\n"
                               "[Recog]\r\n"
                               "gem_limit = 60\r\n"
                               "GEM_RECT_LEFT=1\r\n"
                               "comment_me=maybe\r\n"
                               "\r\n"
                               "[extra]\r\n"
                               "who=knows\r\n";
    auto options = LoadFrom(before);
    options->GemLimit = 999; // never written
    std::string error;
    ASSERT_TRUE(options->Save(error)) << error;
    std::string added;
    // The added keys take the file's own line ends: each LF of DefaultSavedKeys becomes CRLF here.
    // None of its sections is in the file yet, so all of the text is appended in that order.
    for (char c : DefaultSavedKeys) added += c == '\n' ? "\r\n" : std::string(1, c);
    EXPECT_EQ(ReadText(Path), before + added);

    // A second save over its own output changes nothing.
    ASSERT_TRUE(options->Save(error)) << error;
    EXPECT_EQ(ReadText(Path), before + added);
}

TEST_F(Options, SaveReplacesExistingKeysInPlace) {
    const std::string before = "\xEF\xBB\xBF[Points]\nRED = 1\n; note\nskull=abc\n"
                               "[spell]\nshow_form=7\ncalc_shift=1\n";
    // Loading already settles what is saved: skull=abc is read as the default 20 and show_form=7
    // as off, so the save writes 20 and 0 over them.
    auto options = LoadFrom(before);
    options->SetRedPoints(12);
    std::string error;
    ASSERT_TRUE(options->Save(error)) << error;
    // A replaced line keeps its spelling, as in RED = 12, and missing keys follow the last key
    // line of their section in the save's own order; [main] is new and goes to the end.
    EXPECT_EQ(ReadText(Path),
              "\xEF\xBB\xBF[Points]\nRED = 12\n; note\nskull=20\n"
              "blue=10\ngreen=10\nturn=200\n"
              "[spell]\nshow_form=0\ncalc_shift=1\n"
              "vlast_limit=1\nhaos_limit=10\nshow_gems=1\nshow_skulls=1\n"
              "show_empty=0\ncalc_exchange=1\ncalc_detonation=0\n"
              "calc_aattack=0\n"
              "[main]\ncapture_x=10\ncapture_y=10\nlevel=4\nwatch=0\ngame_hint=0\ncast_token=\n");
}

TEST_F(Options, RitualAndBloodAreNeverKept) {
    TzbxOptions options(Path.string());
    options.Load();
    options.SetCombos(TMoveKinds(options.Combos | MoveKindBit(mkRitual)));
    options.SetDisplay(TShowItems(options.Display | ShowItemBit(siBlood)));
    std::string error;
    ASSERT_TRUE(options.Save(error)) << error;
    EXPECT_EQ(ReadText(Path), DefaultSavedKeys);

    // Even a file that names them, and a load over a set that holds them.
    WriteText(Path, ReadText(Path) + "[spell]\ncalc_ritual=1\nshow_blood=1\n");
    // The same object still holds both bits from above, so their absence shows that Load replaces
    // the sets instead of adding to them.
    options.Load();
    EXPECT_EQ(options.Combos, MoveKindBit(mkExchange));
    EXPECT_EQ(options.Display, ShowItemBit(siGems) | ShowItemBit(siSkulls));
}

TEST_F(Options, FailedSaveKeepsTheOldFileAndNamesIt) {
    // Longer than the 1024 bytes allowed below, so writing the new text cannot finish.
    const std::string old = "[points]\nred=1\n; " + std::string(2000, 'x') + "\n";
    auto options = LoadFrom(old);
    options->SetRedPoints(2);

    // Crossing the limit raises SIGXFSZ, which by default ends the process; once it is ignored,
    // the write returns an error instead and Save can report it.
    auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The soft limit alone is lowered, because a process without privileges may raise it again
    // only as far as the hard limit.
    rlimit small = saved;
    small.rlim_cur = 1024; // binds root too: the write stops half-way
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    bool ok = options->Save(error);
    // The limit covers the whole process, so it is lifted before the checks, whose output may go
    // to a file as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "Unable to write to " + Path.string());
    EXPECT_EQ(ReadText(Path), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

TEST_F(Options, SaveRefusesWhatItCannotKeep) {
    // A file too large to read would be lost by a save: it is left alone.
    const std::string huge = "[points]\nred=3\n" + std::string(2 * 1024 * 1024, '#');
    auto options = LoadFrom(huge);
    std::string error;
    EXPECT_FALSE(options->Save(error));
    EXPECT_EQ(error, "Unable to write to " + Path.string());
    EXPECT_EQ(ReadText(Path), huge);

    // No folder to write into: the parent is a plain file. The message gives a
    // full path even for a relative one.
    WriteText(Folder / "plain", "kept");
    // The current folder is shared by the whole process, so it is kept here and put back before
    // the checks.
    auto cwd = fs::current_path();
    fs::current_path(Folder);
    TzbxOptions relative("plain/config.ini");
    relative.Load();
    error.clear();
    EXPECT_FALSE(relative.Save(error));
    fs::current_path(cwd);
    EXPECT_EQ(error, "Unable to write to " + (Folder / "plain" / "config.ini").string());
    EXPECT_EQ(ReadText(Folder / "plain"), "kept");
}

TEST_F(Options, RepositoryConfigHoldsTheDefaults) {
    const fs::path repo = fs::path(ZARBIX_SOURCE_DIR) / "data" / "config.ini";
    const std::string text = ReadText(repo);
    // An empty text would load the same defaults and pass the next check without showing anything
    // about the shipped file.
    ASSERT_FALSE(text.empty());
    // LoadFrom copies the text into the test's folder, so the save below never touches the
    // repository's file.
    auto options = LoadFrom(text);
    ExpectDefaults(*options);
    // Every key is there, so a save of the defaults changes nothing.
    std::string error;
    ASSERT_TRUE(options->Save(error)) << error;
    EXPECT_EQ(ReadText(Path), text);
}

TEST(OptionsSetters, PushValuesIntoTheControls) {
    TzbxOptions options("unused.ini");
    TFakeWindow window;
    window.Bind(options);
    using TSetter = void (TzbxOptions::*)(int32_t);
    struct TCase {
        TSetter Setter;
        int32_t TzbxOptions::*Member;
        TSpinEdit Edit;
    };
    const TCase cases[] = {
        {&TzbxOptions::SetRedPoints, &TzbxOptions::RedPoints, TSpinEdit::Red},
        {&TzbxOptions::SetBluePoints, &TzbxOptions::BluePoints, TSpinEdit::Blue},
        {&TzbxOptions::SetGreenPoints, &TzbxOptions::GreenPoints, TSpinEdit::Green},
        {&TzbxOptions::SetSkullPoints, &TzbxOptions::SkullPoints, TSpinEdit::Skull},
        {&TzbxOptions::SetTurnPoints, &TzbxOptions::TurnPoints, TSpinEdit::Turn},
        {&TzbxOptions::SetLevel, &TzbxOptions::Level, TSpinEdit::Level},
    };
    // Each setter gets its own number, 101 to 106, so a value stored or pushed in the wrong place
    // shows. Level ends at 106, beyond the 20 that a load allows: the setters store what they are
    // given.
    int32_t value = 100;
    for (const auto& c : cases) {
        (options.*c.Setter)(++value);
        EXPECT_EQ(options.*c.Member, value);
        EXPECT_EQ(window.Spins.at(c.Edit), value);
    }
    EXPECT_EQ(window.Spins.size(), 6u);

    options.SetCaptureX(-3);
    options.SetCaptureY(4);
    EXPECT_EQ(options.CaptureX, -3);
    EXPECT_EQ(options.CaptureY, 4);
    EXPECT_EQ(window.Spins.size(), 6u);

    // The sets are reported whole; the window maps them to its pictures.
    options.SetCombos(0xFF);
    options.SetCombos(MoveKindBit(mkRitual));
    EXPECT_EQ(options.Combos, MoveKindBit(mkRitual));
    EXPECT_EQ(window.Combos, (std::vector<TMoveKinds>{0xFF, MoveKindBit(mkRitual)}));
    options.SetDisplay(0x1F);
    options.SetDisplay(0);
    EXPECT_EQ(window.Displays, (std::vector<TShowItems>{0x1F, 0}));

    // Nothing bound: the setters still store.
    TzbxOptions unbound("unused.ini");
    unbound.SetRedPoints(5);
    unbound.SetCombos(3);
    EXPECT_EQ(unbound.RedPoints, 5);
    EXPECT_EQ(unbound.Combos, 3);
}

// A window whose spin edit fires its change handler whenever its value is set,
// by the user or by the settings, as the real control does.
TEST(OptionsSetters, UpdatingKeepsTheSpinEditFromCallingBack) {
    TzbxOptions options("unused.ini");
    int32_t spinValue = 0;
    int pushes = 0;
    int forwarded = 0;
    int depth = 0;
    std::vector<bool> updatingSeen;
    // Stands for the window's handler. A push from a setter arrives with Updating up and returns
    // at once; otherwise the change came from the user and is forwarded to the setter, which
    // pushes it back once.
    auto editRedChange = [&] {
        if (options.Updating) return;
        ++forwarded;
        if (++depth < 4) options.SetRedPoints(spinValue); // bounded, should a guard fail
        --depth;
    };
    options.Listener.SetSpinValue = [&](TSpinEdit, int32_t Value) {
        ++pushes;
        updatingSeen.push_back(options.Updating);
        spinValue = Value;
        // The control fires its handler within the push, before the setter returns, so Updating
        // has to be up for the whole call.
        editRedChange();
    };

    options.SetRedPoints(15);
    EXPECT_EQ(spinValue, 15);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(forwarded, 0);
    EXPECT_FALSE(options.Updating);

    // The user types 30: the handler forwards once, the setter's echo stops there.
    spinValue = 30;
    editRedChange();
    EXPECT_EQ(options.RedPoints, 30);
    EXPECT_EQ(forwarded, 1);
    EXPECT_EQ(pushes, 2);
    // One push came from the call with 15 and one from the echo of 30; both saw the flag up, and
    // it has to drop after each, or the handler would have ignored the 30.
    EXPECT_EQ(updatingSeen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(options.Updating);
}

TEST(OptionsScore, WeighsTalliesWithThePoints) {
    TzbxOptions options("unused.ini");
    options.SetRedPoints(10);
    options.SetBluePoints(10);
    options.SetGreenPoints(10);
    options.SetSkullPoints(20);
    options.SetTurnPoints(200);
    TGains gains;
    gains.Red = 3;
    gains.Skulls = 3;
    gains.ExtraTurn = 1;
    // 3 * 10 for red, 3 * 20 for skulls and 200 for the extra turn.
    EXPECT_EQ(options.ScoreGains(gains), 290);

    TGains cascades;
    cascades.Cascades = 200;
    // Cascades have no weight, so even 200 of them add nothing.
    EXPECT_EQ(options.ScoreGains(cascades), 0);

    TGains colours;
    colours.Blue = 2;
    colours.Green = 5;
    EXPECT_EQ(options.ScoreGains(colours), 70);

    // Large weights wrap in 32 bits: 255 * INT32_MAX + 255 * 2 + INT32_MIN.
    options.SetRedPoints(INT32_MAX);
    options.SetBluePoints(2);
    options.SetTurnPoints(INT32_MIN);
    TGains big;
    big.Red = 255;
    big.Blue = 255;
    big.ExtraTurn = 1;
    // The sum is 545460846847, which is 127 * 2^32 + 255, so the expected score is 255. It is
    // formed in 64 bits, where it cannot overflow, and the unsigned casts keep its low 32 bits.
    int64_t exact = 255LL * INT32_MAX + 255LL * 2 + INT32_MIN;
    EXPECT_EQ(options.ScoreGains(big), int32_t(uint32_t(uint64_t(exact))));

    TPoints points = options.Points();
    EXPECT_EQ(points.Red, INT32_MAX);
    EXPECT_EQ(points.Blue, 2);
    EXPECT_EQ(points.Green, 10);
    EXPECT_EQ(points.Skull, 20);
    EXPECT_EQ(points.Turn, INT32_MIN);
}

// An installed program reads the shipped config.ini until the first save,
// which makes the user's folder and starts from the shipped text; from then on
// the user's file is read and written, and the shipped one never changes.
TEST_F(Options, InstalledProgramSavesIntoTheUserFolder) {
    const fs::path shipped = Folder / "share";
    const fs::path user = Folder / "home" / ".config" / "zarbix";
    fs::create_directories(shipped);
    const std::string shippedText = "; shipped\n[main]\nlevel=3\ntuned=7\n";
    WriteText(shipped / "config.ini", shippedText);
    // No new file can be made beside the shipped one now, which comes after writing it for that
    // reason. Root is not held by this; there the later checks of the shipped text and of the
    // entry count do the work.
    fs::permissions(shipped, fs::perms::owner_read | fs::perms::owner_exec);
    const TDataPaths paths{shipped.string() + "/", user.string() + "/"};

    TzbxOptions first(paths);
    first.Load();
    EXPECT_EQ(first.Level, 3);
    // The user's path is given even while the values still come from the shipped file and the
    // user's does not exist.
    EXPECT_EQ(first.IniPath(), (user / "config.ini").string());
    first.SetLevel(6);
    std::string error;
    EXPECT_TRUE(first.Save(error)) << error;
    // Here [main] comes first, as the shipped text already has it: level changes in place, the
    // unknown tuned stays, and the other sections follow at the end.
    EXPECT_EQ(ReadText(user / "config.ini"),
              "; shipped\n[main]\nlevel=6\ntuned=7\ncapture_x=10\ncapture_y=10\nwatch=0\n"
              "game_hint=0\ncast_token=\n[points]\nred=10\nblue=10\ngreen=10\nskull=20\nturn=200\n"
              "[spell]\nvlast_limit=1\nhaos_limit=10\nshow_gems=1\nshow_skulls=1\n"
              "show_form=0\nshow_empty=0\ncalc_exchange=1\ncalc_detonation=0\n"
              "calc_shift=0\ncalc_aattack=0\n");
    // The folder that the save made is open to its owner alone; the mask leaves out bits beyond
    // the usual nine.
    EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ReadText(shipped / "config.ini"), shippedText);
    EXPECT_EQ(std::distance(fs::directory_iterator(shipped), fs::directory_iterator()), 1);

    TzbxOptions second(paths);
    second.Load();
    EXPECT_EQ(second.Level, 6);
    // Deleting the file inside needs write permission on its folder, so it is given back at the
    // end.
    fs::permissions(shipped, fs::perms::owner_all);
}
