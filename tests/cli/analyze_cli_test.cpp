// zarbix-cli analyze end to end: board text in, ranked tree or errors out.
#include "tests/support/program_runner.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One swap, (3,6) with (3,5), makes a row of four blue gems.
const std::string LineOfFour = ". . . . . .\n. . . . . .\n. . . . . .\n. . r . . .\n. . B . . .\n"
                               "# comments and blank lines are skipped\n\nb b r b g g\n";

// Reads the whole standard output as one JSON document. A parse error is only an EXPECT failure,
// because an ASSERT cannot stand in a function that returns a value; the caller then goes on with
// an empty object, whose lookups give 0, an empty string or an empty array.
QJsonObject Json(const TCliRun& Run) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(Run.Out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                     << Run.Out;
    return doc.object();
}

// The board text's own faults are tested where it is read (board_text_test);
// here, that one of them and every bad option reach the user.
TEST(AnalyzeCli, BadInputFailsWithCodeTwoAndNothingOnStdout) {
    // Args follow the word analyze, Input goes to standard input, and Message need only be a part
    // of standard error. In the case that starts with a byte order mark, the mark is expected to
    // be skipped and the escape byte to be spelled out as the four characters \x1b.
    struct Case {
        std::vector<std::string> Args;
        std::string Input, Message;
    } cases[] = {
        {{"-"}, "r r r r r r\nr r x r r r\n", "line 2: bad cell \"x\""},
        {{"/no/such/board.txt"}, "", "/no/such/board.txt: cannot open"},
        {{"--depth", "two", "-"}, LineOfFour, "bad --depth \"two\""},
        {{"--depth", "-5", "-"}, LineOfFour, "bad --depth \"-5\": expected 1 to 20"},
        {{"--depth", "0", "-"}, LineOfFour, "bad --depth \"0\""},
        {{"-"}, "\xEF\xBB\xBFr r r r r\x1b[2J\n", "line 1: bad cell \"r\\x1b[2J\""},
        {{"--kinds", "exchange,swap", "-"}, LineOfFour, "bad --kinds entry \"swap\""},
        {{"--points", "1,2,3", "-"}, LineOfFour, "bad --points \"1,2,3\""},
        {{"--format", "xml", "-"}, LineOfFour, "bad --format \"xml\""},
        {{"--threads", "0", "-"}, LineOfFour, "bad --threads \"0\""},
        {{"--threads", "two", "-"}, LineOfFour, "bad --threads \"two\""},
        {{"--memory-limit", "0", "-"}, LineOfFour, "bad --memory-limit \"0\""},
        {{"--memory-limit", "-5", "-"}, LineOfFour, "bad --memory-limit \"-5\""},
        {{"--frobnicate"}, LineOfFour, "unknown option \"--frobnicate\""},
        {{"--config", "/no/such.ini", "-"},
         LineOfFour,
         "settings file \"/no/such.ini\" does not exist"},
        {{"--data", "/no/such/dir", "-"},
         LineOfFour,
         "data folder \"/no/such/dir\" does not exist"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"analyze"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TCliRun run = RunCli(args, c.Input);
        // A program killed by a signal leaves Code at -1, so a crash cannot pass for a refusal.
        EXPECT_EQ(run.Code, 2) << c.Message;
        EXPECT_EQ(run.Out, "") << c.Message;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
}

TEST(AnalyzeCli, JsonTreeFollowsTheContract) {
    // No board argument is given, so the board has to be taken from standard input, as "-" does
    // it.
    const TCliRun run =
        RunCli({"analyze", "--depth", "1", "--kinds", "exchange", "--points", "10,10,10,20,200"},
               LineOfFour);
    ASSERT_EQ(run.Code, 0) << run.Err;
    const QJsonObject root = Json(run);
    EXPECT_EQ(root["depth"].toInt(), 1);
    const QJsonArray results = root["results"].toArray();
    ASSERT_FALSE(results.isEmpty());
    // The row of four scores 8 x 10 + 200 and ranks first.
    const QJsonObject best = results[0].toObject();
    EXPECT_EQ(best["kind"].toString(), "exchange");
    // Positions are column, then row, counted from 1 with row 1 on top: (3,6) is the red gem in
    // the bottom row.
    EXPECT_EQ(best["pos1"].toArray(), (QJsonArray{3, 6}));
    EXPECT_EQ(best["pos2"].toArray(), (QJsonArray{3, 5}));
    // The whole object is compared, so an added or missing key fails too. Gains count gem values,
    // not gems: the swap sets B, worth 5, among three single blues, and 1 + 1 + 5 + 1 = 8.
    EXPECT_EQ(best["gains"].toObject(), (QJsonObject{{"red", 0},
                                                     {"blue", 8},
                                                     {"green", 0},
                                                     {"skulls", 0},
                                                     {"cascades", 0},
                                                     {"extraTurn", 1}}));
    EXPECT_EQ(best["spellGains"].toObject()["blue"].toInt(), 0);
    EXPECT_TRUE(best["playerTurn"].toBool());
    EXPECT_EQ(best["score"].toInt(), 280);
    // At depth 1 nothing is searched below a result. There is no child to take a score from, so
    // this is 0, the node is marked unexplored and its list of children is empty.
    EXPECT_EQ(best["bestChildScore"].toInt(), 0);
    // The board after the move has settled. With the row of four gone, the two reds of column 3
    // drop to rows 5 and 6; then each row packs to the right. In row 5 the red slides to column 6;
    // in row 6 it stops at column 4, against the two greens.
    EXPECT_EQ(best["board"].toArray(), (QJsonArray{". . . . . .", ". . . . . .", ". . . . . .",
                                                   ". . . . . .", ". . . . . r", ". . . r g g"}));
    EXPECT_TRUE(best["unexplored"].toBool());
    EXPECT_TRUE(best["children"].toArray().isEmpty());
    // Starting from the largest value lets the first result pass. Equal scores may follow each
    // other, but a higher one after a lower one fails.
    int previous = INT32_MAX;
    for (const auto& node : results) {
        EXPECT_LE(node.toObject()["score"].toInt(), previous);
        previous = node.toObject()["score"].toInt();
    }
}

TEST(AnalyzeCli, DeeperSearchFillsChildrenAndSpellsHaveNoSecondCell) {
    const TCliRun run = RunCli({"analyze", "--depth", "2", "--kinds", "exchange,aattack",
                                ZARBIX_SOURCE_DIR "/data/sample-board.txt"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    // Not every result needs to have children or be a spell, so the loop only notes that one of
    // each was seen. Without the two flags, a list with no spell in it would skip the pos2 check
    // unnoticed.
    bool sawChildren = false, sawSpell = false;
    for (const auto& value : Json(run)["results"].toArray()) {
        const QJsonObject node = value.toObject();
        // Depth 2 explores the first level, so even a result without children must not be marked
        // unexplored. The search stops at the second level, whose nodes are therefore all marked.
        EXPECT_FALSE(node["unexplored"].toBool());
        sawChildren |= !node["children"].toArray().isEmpty();
        for (const auto& child : node["children"].toArray())
            EXPECT_TRUE(child.toObject()["unexplored"].toBool());
        if (node["kind"].toString() != "exchange") {
            sawSpell = true;
            // The key must be there and hold null: a missing key reads as undefined, for which
            // isNull is false.
            EXPECT_TRUE(node["pos2"].isNull());
        }
    }
    EXPECT_TRUE(sawChildren);
    EXPECT_TRUE(sawSpell);
}

TEST(AnalyzeCli, DefaultsComeFromTheSettingsFile) {
    const TTempFolder dir("zarbix_analyze");
    WriteText(dir / "config.ini", "[main]\nlevel=1\n[points]\nblue=1\nturn=5\n"
                                  "[spell]\ncalc_exchange=1\ncalc_detonation=0\n");
    // Depth, kinds and points are all left out here, so they have to come from config.ini in the
    // folder given with --data. Adding one of those options would hide the setting under test.
    const TCliRun run = RunCli({"analyze", "--data", dir.Path().string(), "-"}, LineOfFour);
    ASSERT_EQ(run.Code, 0) << run.Err;
    const QJsonObject root = Json(run);
    EXPECT_EQ(root["depth"].toInt(), 1);
    // The same swap as in the JSON test, now with 1 point for each of the 8 blue and 5 for the
    // extra turn: 13. Under that test's points it would be 280, so the file's values must have
    // been used.
    EXPECT_EQ(root["results"].toArray()[0].toObject()["score"].toInt(), 8 + 5);
}

TEST(AnalyzeCli, BloodTurnsTheRedMajorityOptionOn) {
    // A detonation that leaves red in the majority collects nothing itself:
    // only the option files it, and scores it the extra turn's points.
    const std::string board = "r r . . . .\nr r . . . .\n. . . . . .\n. . . . . .\n. . . . . .\n"
                              "b b g b . .\n";
    const std::vector<std::string> args{"analyze",  "--depth",        "1", "--kinds", "detonation",
                                        "--points", "10,10,10,20,200"};
    const TCliRun plain = RunCli(args, board);
    ASSERT_EQ(plain.Code, 0) << plain.Err;
    const QJsonArray plainResults = Json(plain)["results"].toArray();
    ASSERT_EQ(plainResults.size(), 1);
    EXPECT_EQ(plainResults[0].toObject()["score"].toInt(), 60);

    // The two runs differ in --blood alone, so a change in the results can come only from that
    // option.
    std::vector<std::string> bloodArgs = args;
    bloodArgs.push_back("--blood");
    const TCliRun blood = RunCli(bloodArgs, board);
    ASSERT_EQ(blood.Code, 0) << blood.Err;
    const QJsonObject best = Json(blood)["results"].toArray()[0].toObject();
    EXPECT_EQ(best["pos1"].toArray(), (QJsonArray{2, 6}));
    // 30 + 200 = 230 outranks the 60 of the plain run, which is why the added detonation is looked
    // for in first place.
    EXPECT_EQ(best["score"].toInt(), 3 * 10 + 200);
}

TEST(AnalyzeCli, StatsTextHelpAndVersion) {
    const TCliRun stats = RunCli({"analyze", "--stats", "--depth", "3"}, LineOfFour);
    ASSERT_EQ(stats.Code, 0) << stats.Err;
    // The statistics are a single line of JSON with its line break, so a script can read them line
    // by line.
    EXPECT_EQ(std::count(stats.Out.begin(), stats.Out.end(), '\n'), 1);
    const QJsonObject s = Json(stats);
    int sum = 0;
    // Every filed result belongs to exactly one level, so the levels must add up to the total.
    for (const auto& n : s["perLevel"].toArray()) sum += n.toInt();
    EXPECT_GT(s["results"].toInt(), 0);
    EXPECT_EQ(sum, s["results"].toInt());
    // A move can be evaluated without being filed, but not the other way round, hence at least as
    // many evaluations as results.
    EXPECT_GE(s["evaluations"].toInt(), s["results"].toInt());
    // Only the type is checked, as the time differs from run to run; isDouble holds for any JSON
    // number.
    EXPECT_TRUE(s["ms"].isDouble());
    EXPECT_GT(s["peakKiB"].toInt(), 0);

    const TCliRun text =
        RunCli({"analyze", "--format", "text", "--depth", "1", "--kinds", "exchange"}, LineOfFour);
    ASSERT_EQ(text.Code, 0) << text.Err;
    // rfind from position 0 matches only at the very start, so the best move has to be the first
    // thing printed. The score is again 8 x 10 + 200, here without --points.
    EXPECT_EQ(text.Out.rfind("exchange (3,6)<->(3,5)  gains: blue 8 extra turn  score 280", 0), 0u)
        << text.Out;

    const TCliRun help = RunCli({"analyze", "--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("--kinds LIST"), std::string::npos);
    EXPECT_NE(help.Out.find("--threads N"), std::string::npos);
    EXPECT_NE(help.Out.find("--memory-limit MB"), std::string::npos);
    const TCliRun version = RunCli({"--version"});
    EXPECT_EQ(version.Code, 0);
    // The text is compared whole, line break included, so this line has to change along with the
    // program's version.
    EXPECT_EQ(version.Out, "zarbix-cli 0.9.2.102\n");
    EXPECT_EQ(RunCli({"frobnicate"}).Code, 2);
}

TEST(AnalyzeCli, ThreadsChangeNothingButTheStats) {
    const std::string board = ZARBIX_SOURCE_DIR "/bench/boards/full-b.txt";
    const TCliRun one = RunCli({"analyze", "--depth", "3", "--threads", "1", board});
    ASSERT_EQ(one.Code, 0) << one.Err;
    for (const char* threads : {"2", "3"}) {
        const TCliRun many = RunCli({"analyze", "--depth", "3", "--threads", threads, board});
        ASSERT_EQ(many.Code, 0) << many.Err;
        // The trees are compared byte for byte. EXPECT_TRUE is used because EXPECT_EQ would print
        // both long texts on a failure.
        EXPECT_TRUE(many.Out == one.Out) << threads << " threads give another tree";
        EXPECT_EQ(many.Err, "");
    }
    const QJsonObject stats =
        Json(RunCli({"analyze", "--stats", "--depth", "3", "--threads", "2", board}));
    EXPECT_EQ(stats["threads"].toInt(), 2);
    // A cut depth of 0 means the search was not cut at all.
    EXPECT_EQ(stats["cutDepth"].toInt(), 0);
}

TEST(AnalyzeCli, MemoryLimitCutsTheTreeAndSaysAtWhatDepth) {
    // This board files 44, 483, 5334 and 25653 results on its first four levels:
    // three levels fit in a megabyte, the fourth does not.
    const std::string board = ZARBIX_SOURCE_DIR "/bench/boards/full-a.txt";
    const std::string kinds = "exchange,detonation,shift,aattack,ritual";
    for (const char* threads : {"1", "2"}) {
        const TCliRun run = RunCli({"analyze", "--depth", "5", "--kinds", kinds, "--memory-limit",
                                    "1", "--threads", threads, board});
        // A cut is a notice and not a failure: the exit code stays 0 and the tree so far is still
        // printed.
        ASSERT_EQ(run.Code, 0) << run.Err;
        EXPECT_NE(run.Err.find("cut the tree at depth 4"), std::string::npos) << run.Err;
        const QJsonArray results = Json(run)["results"].toArray();
        EXPECT_EQ(results.size(), 44);
        const QJsonObject stats =
            Json(RunCli({"analyze", "--stats", "--depth", "5", "--kinds", kinds, "--memory-limit",
                         "1", "--threads", threads, board}));
        EXPECT_EQ(stats["cutDepth"].toInt(), 4);
        const QJsonArray perLevel = stats["perLevel"].toArray();
        // Depth 5 was asked for, yet only levels that were begun are listed: three whole ones and
        // the fourth, in which the limit struck.
        ASSERT_EQ(perLevel.size(), 4);
        // The last whole level must be complete, whatever the number of threads. The cut level is
        // only bounded from above, since how far it got is not fixed here.
        EXPECT_EQ(perLevel[2].toInt(), 5334);
        EXPECT_LT(perLevel[3].toInt(), 25653);
    }
}

TEST(AnalyzeCli, ADeepSearchUnderAnAddressSpaceLimitIsCutNotAborted) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#else
    // Some 20 MB above what the program maps on start, far less than the
    // depth-9 tree needs. By default the tree stops at a limit drawn from the
    // address space left; with a larger limit asked for, memory runs out
    // within the search instead.
    constexpr size_t AddressSpace = size_t(100) << 20;
    const std::string board = ZARBIX_SOURCE_DIR "/bench/boards/full-a.txt";
    const std::vector<std::string> args{
        "analyze",   "--depth", "9", "--kinds", "exchange,detonation,shift,aattack,ritual",
        "--threads", "2"};
    const std::string cutWord = "the memory limit cut the tree at depth ";

    std::vector<std::string> tree = args;
    tree.push_back(board);
    const TCliRun run = RunCli(tree, {}, AddressSpace);
    // Running out of memory must not end the program: an abort is a signal, which RunProgram
    // reports as -1.
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Err.find(cutWord), std::string::npos) << run.Err;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
    // The cut tree still has to be a complete JSON document, with all 44 results of its first
    // level.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(doc.object()["results"].toArray().size(), 44);

    std::vector<std::string> stats = args;
    // 100000 MB lies far above the 100 MB of address space, so the program's own limit cannot
    // strike first and an allocation has to fail during the search.
    stats.insert(stats.end(), {"--stats", "--memory-limit", "100000", board});
    const TCliRun exhausted = RunCli(stats, {}, AddressSpace);
    ASSERT_EQ(exhausted.Code, 0) << exhausted.Err;
    EXPECT_NE(exhausted.Err.find(cutWord), std::string::npos) << exhausted.Err;
    // The depth reached depends on the memory left, so it is only required that the first level
    // was finished.
    EXPECT_GE(Json(exhausted)["cutDepth"].toInt(), 2);
#endif
}

} // namespace
