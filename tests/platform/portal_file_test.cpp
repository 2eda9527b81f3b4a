// The portal's picture file is taken only as a regular file of the reader's
// own with one name, through a descriptor opened without following links,
// and deleted afterwards; whatever is refused or cannot be deleted is said.
// Running as root, the reader is a child process of another user, so that
// files of another owner and undeletable files can be made.
#include "platform/portal/portal_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The reader when the test runs as root: nobody.
constexpr uid_t OtherUser = 65534;
const QByteArray Picture = "not really a PNG, but the bytes the portal wrote";

bool AsRoot() {
    return ::geteuid() == 0;
}

// The user that takes the file: nobody when running as root, else ourselves.
uid_t Reader() {
    return AsRoot() ? OtherUser : ::geteuid();
}

// TakePortalFile(Path) as the reader, in a child process when that is
// another user; each field back as it was.
TPortalFile TakeAsReader(const QString& Path) {
    if (!AsRoot()) return TakePortalFile(Path);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {{}, "pipe failed", {}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0) ::_exit(2);
        const TPortalFile file = TakePortalFile(Path);
        const QByteArray out = QByteArray::number(file.Data.size()) + '\n' + file.Data + '\n' +
                               file.Error.toUtf8() + '\n' + file.Warning.toUtf8();
        const bool written = ::write(pipeFds[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeFds[1]);
    QByteArray all;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, got);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {{}, "the reader failed", {}};
    const qsizetype newline = all.indexOf('\n');
    const qsizetype size = all.left(newline).toLongLong();
    TPortalFile file;
    file.Data = all.mid(newline + 1, size);
    const QList<QByteArray> texts = all.mid(newline + 1 + size + 1).split('\n');
    file.Error = QString::fromUtf8(texts.value(0));
    file.Warning = QString::fromUtf8(texts.value(1));
    return file;
}

class PortalFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader makes and deletes files here.
        ASSERT_EQ(::chmod(Temp.Path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(Temp.Path().c_str(), Reader(), Reader()), 0);
    }

    // A file holding Picture with Mode, owned by the reader or by root.
    QString Make(const QString& Name, mode_t Mode, bool ReadersOwn = true) {
        const QString path = Dir + '/' + Name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Picture);
        file.close();
        const QByteArray native = QFile::encodeName(path);
        EXPECT_EQ(::chmod(native.constData(), Mode), 0);
        if (ReadersOwn) {
            EXPECT_EQ(::chown(native.constData(), Reader(), Reader()), 0);
        }
        return path;
    }

    static QByteArray Content(const QString& Path) {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(gone)");
    }

    const TTempFolder Temp{"zarbix_portal_file"};
    const QString Dir = QString::fromStdString(Temp.Path().string());
};

TEST_F(PortalFile, AFileOfOursIsReadAndDeleted) {
    const QString path = Make("out.png", 0644);
    const TPortalFile file = TakeAsReader(path);
    EXPECT_EQ(file.Data, Picture);
    EXPECT_TRUE(file.Error.isEmpty()) << qPrintable(file.Error);
    EXPECT_TRUE(file.Warning.isEmpty()) << qPrintable(file.Warning);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PortalFile, ALinkIsRefusedWithoutTouchingItsTarget) {
    const QString target = Make("target.png", 0644);
    const QString link = Dir + "/out.png";
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
    const TPortalFile file = TakeAsReader(link);
    EXPECT_TRUE(file.Data.isEmpty());
    EXPECT_TRUE(file.Error.contains(QString::fromUtf8("символическая ссылка")))
        << qPrintable(file.Error);
    EXPECT_EQ(Content(target), Picture);
}

TEST_F(PortalFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    const QString path = Dir + "/out.png";
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(native.constData(), 0644), 0);
    ASSERT_EQ(::chown(native.constData(), Reader(), Reader()), 0);
    const TPortalFile file = TakeAsReader(path);
    EXPECT_TRUE(file.Error.contains(QString::fromUtf8("не обычный файл")))
        << qPrintable(file.Error);
}

TEST_F(PortalFile, AFileWithAnotherNameIsRefusedAndEmptied) {
    const QString path = Make("out.png", 0644);
    const QString other = Dir + "/kept.png";
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const TPortalFile file = TakeAsReader(path);
    EXPECT_TRUE(file.Data.isEmpty());
    EXPECT_TRUE(file.Error.contains(QString::fromUtf8("другие имена"))) << qPrintable(file.Error);
    EXPECT_TRUE(file.Error.contains(QString::fromUtf8("содержимое стёрто")))
        << qPrintable(file.Error);
    EXPECT_EQ(Content(other), QByteArray());
}

// Another user's file at the portal's name: refused; where the portal could
// write our picture into it, the picture is erased from it.
TEST_F(PortalFile, AnotherUsersFileIsRefused) {
    if (!AsRoot()) GTEST_SKIP() << "making a file of another owner needs root";
    struct TCase {
        mode_t Mode;
        QByteArray ContentAfter;
        const char* Said;
    };
    for (const TCase& c : {TCase{0644, Picture, "стереть его содержимое не удалось"},
                           TCase{0666, QByteArray(), "его содержимое стёрто"}}) {
        SCOPED_TRACE(c.Mode);
        const QString path = Make("out.png", c.Mode, false);
        const TPortalFile file = TakeAsReader(path);
        EXPECT_TRUE(file.Data.isEmpty());
        EXPECT_TRUE(file.Error.contains(QString::fromUtf8("другому пользователю")))
            << qPrintable(file.Error);
        EXPECT_TRUE(file.Error.contains(QString::fromUtf8(c.Said))) << qPrintable(file.Error);
        EXPECT_EQ(Content(path), c.ContentAfter);
        QFile::remove(path);
    }
}

// A folder the reader may not change: the picture is read, the failed delete
// said, and the picture erased from the file left behind.
TEST_F(PortalFile, AFileThatCannotBeDeletedIsReadEmptiedAndSaid) {
    const QString path = Make("out.png", 0644);
    const QByteArray dir = QFile::encodeName(Dir);
    if (AsRoot()) {
        ASSERT_EQ(::chown(dir.constData(), 0, 0), 0);
    }
    ASSERT_EQ(::chmod(dir.constData(), 0555), 0);
    const TPortalFile file = TakeAsReader(path);
    ::chmod(dir.constData(), 0755);
    if (!AsRoot() && !QFile::exists(path)) GTEST_SKIP() << "this user may delete anything";
    EXPECT_EQ(file.Data, Picture);
    EXPECT_TRUE(file.Error.isEmpty()) << qPrintable(file.Error);
    EXPECT_TRUE(file.Warning.contains(QString::fromUtf8("удалить его не удалось")))
        << qPrintable(file.Warning);
    EXPECT_TRUE(file.Warning.contains(QString::fromUtf8("содержимое стёрто")))
        << qPrintable(file.Warning);
    EXPECT_EQ(Content(path), QByteArray());
}

} // namespace
