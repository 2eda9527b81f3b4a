// The pictures folder named by user-dirs.dirs, or ~/Pictures, made private
// when it is missing, left alone when it is there, and a folder that cannot
// be made said.
#include "platform/portal/pictures_folder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// For the user who owns a file, Qt reports the User bits as well as the Owner bits, so both sets
// are needed for an exact comparison. No group or other bits: mode 0700.
constexpr QFile::Permissions Private = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// Points HOME and XDG_CONFIG_HOME into a temporary folder of the test's own, so that
// EnsurePicturesFolder works there. Both are set again before each test, as the environment
// belongs to the whole process.
class PicturesFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Home = Root + QStringLiteral("/home");
        Config = Root + QStringLiteral("/config");
        QDir().mkpath(Home);
        QDir().mkpath(Config);
        qputenv("HOME", QFile::encodeName(Home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config));
    }

    // Replaces the whole user-dirs.dirs, as WriteOnly truncates. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void UserDirs(const QString& Text) {
        QFile file(Config + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text.toUtf8());
    }

    // Must stay declared before Root, whose initialiser reads it: members are initialised in order
    // of declaration.
    const TTempFolder Dir{"zarbix_pictures"};
    const QString Root = QString::fromStdString(Dir.Path().string());
    QString Home;
    QString Config;
};

TEST_F(PicturesFolder, TheNamedFolderIsMadePrivateWhenMissing) {
    struct TCase {
        const char* UserDirs; // none when null
        QString Expected;     // under the temporary folder
    };
    const std::vector<TCase> cases{
        {nullptr, QStringLiteral("home/Pictures")},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         QStringLiteral("home/Bilder")},
        {"# absolute, with parents missing\nXDG_PICTURES_DIR=\"%1/elsewhere/deep/Pics\"\n",
         QStringLiteral("elsewhere/deep/Pics")},
        // Neither quoted nor starting with $HOME/ or /: not a name.
        {"XDG_PICTURES_DIR=Bilder\nXDG_PICTURES_DIR=\"Bilder\"\n", QStringLiteral("home/Pictures")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.UserDirs ? c.UserDirs : "no user-dirs.dirs");
        // The cases share one Config, so the file of the case before must go, or the null case
        // would still read a name.
        QFile::remove(Config + QStringLiteral("/user-dirs.dirs"));
        // Only the absolute path holds %1: with Root at /tmp/t it becomes
        // /tmp/t/elsewhere/deep/Pics. The other texts have no marker and stay as they are.
        if (c.UserDirs) UserDirs(QString::fromUtf8(c.UserDirs).arg(Root));
        const QString expected = Root + QLatin1Char('/') + c.Expected;
        const TPicturesFolder folder = EnsurePicturesFolder();
        EXPECT_EQ(folder.Path, expected);
        EXPECT_TRUE(folder.Error.isEmpty()) << qPrintable(folder.Error);
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(QFile::permissions(expected), Private);
    }
}

TEST_F(PicturesFolder, AnExistingFolderIsLeftAsItIs) {
    const QString pictures = Home + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkdir(pictures));
    // Mode 0755, which differs from Private, so tightening the folder would show. It is set
    // explicitly because the mode mkdir gives depends on the umask.
    const QFile::Permissions shared =
        Private | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(pictures, shared));
    const TPicturesFolder folder = EnsurePicturesFolder();
    EXPECT_TRUE(folder.Error.isEmpty()) << qPrintable(folder.Error);
    EXPECT_EQ(QFile::permissions(pictures), shared);
}

TEST_F(PicturesFolder, AFolderThatCannotBeMadeIsSaid) {
    // A plain file stands where the parent folder would have to be. Making a folder beneath it
    // fails for root too, which a folder without write permission would not ensure.
    QFile blocker(Home + QStringLiteral("/Pictures"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDirs(QStringLiteral("XDG_PICTURES_DIR=\"$HOME/Pictures/Screenshots\"\n"));
    const TPicturesFolder folder = EnsurePicturesFolder();
    EXPECT_TRUE(folder.Error.contains(folder.Path)) << qPrintable(folder.Error);
    EXPECT_TRUE(folder.Error.contains(QString::fromUtf8("создать её не удалось")))
        << qPrintable(folder.Error);
}

} // namespace
