// Writing taught masks into a data folder: all of it, or nothing at all.
#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "recognition/mask_files.h"
#include "settings/ini_file.h"
#include "tests/engine/test_boards.h"
#include "tests/recognition/no_file_writes.h"
#include "tests/support/board_picture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path SourceData = fs::path(ZARBIX_SOURCE_DIR) / "data";

std::string ReadText(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& Folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(Folder))
        files[entry.path().filename().string()] = ReadText(entry.path());
    return files;
}

class MaskFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A board without skulls: the skull mask is kept, the five others made.
        const TzbxGraphics graphics(SourceData.string() + "/");
        TTeachSample sample;
        sample.Board = Board("r  b3 g5 r  .  b\n"
                             "g  r5 b  g3 b5 r\n"
                             "b  g  r  b  g  r\n"
                             "g3 r  g  r  b5 g\n"
                             "r  b  g5 g  r3 b\n"
                             "g  b  r  b  g  r3\n");
        sample.Picture = DrawnBoard(graphics, sample.Board)
                             .copy(BoardMargin, BoardMargin, RecogAreaSize, RecogAreaSize);
        Taught = new TTaughtMasks;
        std::string error;
        ASSERT_TRUE(TeachMaskSets(
            {sample}, {{23, 17, 27, 21}, {33, 40, 48, 50}, 50, 500, MasksOf(graphics)},
            {{23, 17, 27, 21}, {33, 40, 48, 50}, 120, 900, MasksOf(graphics, muFound)}, true,
            *Taught, error))
            << error;
        ASSERT_FALSE(Taught->Strict.Made[miSkull]);
        ASSERT_FALSE(Taught->Found.Made[miSkull]);
    }
    static void TearDownTestSuite() { delete Taught; }

    void SetUp() override {
        for (const TMaskUse use : Uses)
            for (int m = 0; m < MaskCount; ++m)
                fs::copy_file(SourceData / MaskFileName(m, use), Folder / MaskFileName(m, use));
        std::ofstream(Folder / "config.ini", std::ios::binary)
            << "; tuned by "
               "hand\r\n[recog]\r\ngem_limit=50\r\ngem_rect_left=23\r\n[main]\r\nlevel=3\r\n";
        Before = Snapshot(Folder);
    }
    // The folder's sibling that a failed install may leave.
    void TearDown() override { fs::remove_all(Folder.string() + "_config"); }

    std::string Dir() const { return Folder.string() + "/"; }

    static const TTeachResult& Set(TMaskUse Use) {
        return Use == muFound ? Taught->Found : Taught->Strict;
    }
    // config.ini as written: the six limits set, every other line as it was.
    static std::string WrittenConfig() {
        return "; tuned by hand\r\n[recog]\r\ngem_limit=" + std::to_string(Taught->Strict.Gem.New) +
               "\r\ngem_rect_left=23\r\ncount_limit=" + std::to_string(Taught->Strict.Count.New) +
               "\r\nlikeness_limit=" + std::to_string(Taught->Strict.Likeness.New) +
               "\r\nfound_gem_limit=" + std::to_string(Taught->Found.Gem.New) +
               "\r\nfound_count_limit=" + std::to_string(Taught->Found.Count.New) +
               "\r\nfound_likeness_limit=" + std::to_string(Taught->Found.Likeness.New) +
               "\r\n[main]\r\nlevel=3\r\n";
    }
    static constexpr TMaskUse Uses[] = {muStrict, muFound};
    static inline TTaughtMasks* Taught = nullptr;
    const TTempFolder Temp{"zarbix_mask_files"};
    const fs::path& Folder = Temp.Path();
    std::map<std::string, std::string> Before;
};

TEST_F(MaskFiles, ReplacesMadeMasksKeepsCopiesAndSetsTheLimits) {
    std::string error;
    ASSERT_TRUE(InstallTaughtMasks(DataPaths(Dir()), *Taught, error)) << error;
    const auto after = Snapshot(Folder);
    for (const TMaskUse use : Uses) {
        const TTeachResult& set = Set(use);
        int changed = 0;
        for (int m = 0; m < MaskCount; ++m) {
            const std::string name = MaskFileName(m, use);
            SCOPED_TRACE(name);
            if (set.Made[size_t(m)]) {
                EXPECT_TRUE(after.at(name) == EncodeMask(set.Masks[size_t(m)]));
                EXPECT_TRUE(after.at(name + ".bak") == Before.at(name));
                changed += after.at(name) != Before.at(name);
                EXPECT_EQ(QImage(QString::fromStdString(Dir() + name))
                              .convertToFormat(QImage::Format_RGB32),
                          set.Masks[size_t(m)]);
            } else {
                EXPECT_TRUE(after.at(name) == Before.at(name));
                EXPECT_EQ(after.count(name + ".bak"), 0u);
            }
        }
        EXPECT_GT(changed, 0);
    }
    EXPECT_EQ(after.at("config.ini"), WrittenConfig());
    EXPECT_EQ(after.size(), Before.size() + 10) << "ten copies, no temporary files";
}

// A rename that fails half-way, at a copy, the first mask, a later one or
// config.ini, puts back what was already replaced, the older copies too:
// never a mix of old and new masks, and no copy lost.
TEST_F(MaskFiles, FailureHalfWayLeavesEveryFileAsItWas) {
    std::ofstream(Folder / "mask_gem_red.bmp.bak", std::ios::binary) << "an older red mask";
    std::ofstream(Folder / "found_mask_x3.bmp.bak", std::ios::binary) << "an older found x3";
    Before = Snapshot(Folder);
    for (const std::string failing : {"mask_gem_blue.bmp.bak", "mask_gem_red.bmp", "mask_x5.bmp",
                                      "found_mask_gem_red.bmp", "config.ini"}) {
        SCOPED_TRACE(failing);
        std::string error;
        EXPECT_FALSE(
            InstallTaughtMasks(DataPaths(Dir()), *Taught, error, [&](const std::string& Target) {
                return fs::path(Target).filename() != failing;
            }));
        EXPECT_NE(error.find(failing), std::string::npos) << error;
        EXPECT_NE(error.find("the previous masks and limits are in place"), std::string::npos)
            << error;
        EXPECT_TRUE(Snapshot(Folder) == Before);
    }
}

// Nothing can be written: nothing is replaced and no file is left behind.
TEST_F(MaskFiles, UnwritableFolderChangesNothing) {
    std::string error;
    bool ok = true;
    {
        TNoFileWrites noWrites;
        ok = InstallTaughtMasks(DataPaths(Dir()), *Taught, error);
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("nothing was changed"), std::string::npos) << error;
    EXPECT_TRUE(Snapshot(Folder) == Before);
}

// An installed program: the masks and limits go into the user's folder, made
// on the way, and the shipped folder stays as it was. The user's config.ini
// starts from the shipped one; only masks the user had are kept as copies.
// Loading then takes the taught masks from the user's folder and the others
// from the shipped one.
TEST_F(MaskFiles, InstalledProgramWritesOnlyIntoTheUserFolder) {
    // The shipped folder holds every picture, so that it loads.
    for (const TPictureFile& file : PictureFiles)
        fs::copy_file(SourceData / file.FileName, Folder / file.FileName,
                      fs::copy_options::skip_existing);
    Before = Snapshot(Folder);
    const fs::path user = Folder.string() + "_config/zarbix";
    const TDataPaths paths{Dir(), user.string() + "/"};
    std::string error;
    ASSERT_TRUE(InstallTaughtMasks(paths, *Taught, error)) << error;
    EXPECT_TRUE(Snapshot(Folder) == Before);

    const auto written = Snapshot(user);
    std::map<std::string, std::string> expected;
    for (const TMaskUse use : Uses)
        for (int m = 0; m < MaskCount; ++m)
            if (Set(use).Made[size_t(m)])
                expected[MaskFileName(m, use)] = EncodeMask(Set(use).Masks[size_t(m)]);
    expected["config.ini"] = WrittenConfig();
    EXPECT_TRUE(written == expected);
    EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);

    // The next start reads the taught masks, and the shipped ones of the others.
    TzbxGraphics loaded, shipped;
    ASSERT_TRUE(loaded.LoadImages(paths, error)) << error;
    ASSERT_TRUE(shipped.LoadImages(Dir(), error)) << error;
    for (const TMaskUse use : Uses)
        for (int m = 0; m < MaskCount; ++m) {
            SCOPED_TRACE(MaskFileName(m, use));
            const QImage& mask = loaded.*MaskField(m, use);
            if (Set(use).Made[size_t(m)])
                EXPECT_EQ(mask, Set(use).Masks[size_t(m)]);
            else
                EXPECT_EQ(mask, shipped.*MaskField(m, use));
        }
}

} // namespace
