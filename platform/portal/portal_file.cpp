/*
 * Takes a picture out of a file that something else wrote, then removes the file. The file is
 * opened first and its type, owner and link count are asked of the descriptor, so renaming or
 * replacing the path meanwhile cannot change what was checked and read. Where the path has to be
 * used again, to empty or delete the file, its device and inode are compared with those of the
 * first look.
 */
#include "platform/portal/portal_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads in pieces of this size: a whole-desktop PNG is a few megabytes.
constexpr size_t ReadChunk = 1 << 20;

QString SystemError(int Code) {
    return QString::fromLocal8Bit(std::strerror(Code));
}

// Closes a descriptor when it goes out of scope.
class TFd {
public:
    explicit TFd(int Fd) : FFd(Fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() {
        // A failed open leaves -1 here, and there is nothing to close.
        if (FFd >= 0) ::close(FFd);
    }
    int Get() const { return FFd; }

private:
    int FFd;
};

int OpenNoFollow(const QByteArray& Path, int Mode) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    return ::open(Path.constData(), Mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

bool SameFile(const struct stat& A, const struct stat& B) {
    // An inode number is unique only within its device, so both must agree.
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Empties the regular file at Path if it is still the file Seen, so that the
// picture the portal wrote into it does not stay there.
bool Empty(const QByteArray& Path, const struct stat& Seen) {
    // The caller's descriptor is read-only, so the path is opened anew for writing and may lead
    // elsewhere by now. Hence the comparison with Seen before anything is cut.
    const TFd fd(OpenNoFollow(Path, O_WRONLY));
    struct stat now {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &now) != 0 || !S_ISREG(now.st_mode) ||
        !SameFile(now, Seen))
        return false;
    return ::ftruncate(fd.Get(), 0) == 0;
}

QString Emptied(bool Done) {
    return Done ? QCoreApplication::translate("ScreenGrab", "его содержимое стёрто")
                : QCoreApplication::translate("ScreenGrab", "стереть его содержимое не удалось");
}

bool ReadAll(int Fd, QByteArray& Data) {
    for (;;) {
        const qsizetype was = Data.size();
        // Grows by a whole piece and is cut back to what came. A file of 2.5 MiB takes reads of 1
        // MiB, 1 MiB and 0.5 MiB, then one of zero bytes that marks the end.
        Data.resize(was + qsizetype(ReadChunk));
        const ssize_t got = ::read(Fd, Data.data() + was, ReadChunk);
        // Kept at once because the resize may change errno. The EINTR test needs the value, and so
        // does the caller, who gets it back through errno.
        const int code = errno;
        Data.resize(was + (got > 0 ? got : 0));
        if (got < 0 && code == EINTR) continue;
        if (got <= 0) {
            errno = code;
            return got == 0;
        }
    }
}

} // namespace

TPortalFile TakePortalFile(const QString& Path) {
    const QByteArray path = QFile::encodeName(Path);
    TPortalFile file;
    const TFd fd(OpenNoFollow(path, O_RDONLY));
    if (fd.Get() < 0) {
        // Saved before the translation calls can overwrite it. With O_NOFOLLOW, a link as the last
        // part of the path shows up as ELOOP.
        const int code = errno;
        file.Error =
            code == ELOOP
                ? QCoreApplication::translate(
                      "ScreenGrab", "файл снимка %1 — символическая ссылка, снимок не принят")
                      .arg(Path)
                : QCoreApplication::translate("ScreenGrab", "файл снимка %1 не открывается: %2")
                      .arg(Path, SystemError(code));
        return file;
    }
    struct stat seen {};
    if (::fstat(fd.Get(), &seen) != 0) {
        file.Error = QCoreApplication::translate("ScreenGrab", "файл снимка %1 не читается: %2")
                         .arg(Path, SystemError(errno));
        return file;
    }
    if (!S_ISREG(seen.st_mode)) {
        file.Error = QCoreApplication::translate(
                         "ScreenGrab", "файл снимка %1 — не обычный файл, снимок не принят")
                         .arg(Path);
        return file;
    }
    // Another user's file may still be writable for us, and the portal may have put the picture
    // into it, so emptying it is tried before the refusal.
    if (seen.st_uid != ::geteuid()) {
        file.Error = QCoreApplication::translate(
                         "ScreenGrab", "файл снимка %1 принадлежит другому пользователю, снимок не "
                                       "принят, %2; этот файл может удалить только его владелец "
                                       "или администратор")
                         .arg(Path, Emptied(Empty(path, seen)));
        return file;
    }
    if (seen.st_nlink != 1) {
        // Another name of the file would keep the picture after this one is
        // deleted.
        file.Error = QCoreApplication::translate(
                         "ScreenGrab", "у файла снимка %1 есть другие имена, снимок не принят, %2")
                         .arg(Path, Emptied(Empty(path, seen)));
        return file;
    }
    // A failed read does not return: the picture is still on disk and has to be deleted all the
    // same. Partly read data is dropped, so Data is empty whenever Error is set.
    if (!ReadAll(fd.Get(), file.Data)) {
        file.Data.clear();
        file.Error = QCoreApplication::translate("ScreenGrab", "файл снимка %1 не читается: %2")
                         .arg(Path, SystemError(errno));
    }
    // Delete the name only while it still is the file that was read.
    struct stat named {};
    // Zero means deleted. EEXIST is borrowed to say that the name now belongs to another file;
    // other values are the system's own errors.
    int code = 0;
    if (::lstat(path.constData(), &named) != 0)
        code = errno;
    else if (!SameFile(named, seen))
        code = EEXIST;
    else if (::unlink(path.constData()) != 0)
        code = errno;
    if (code == ENOENT) return file; // already gone
    // The bytes were read, so this is a warning and not a refusal. As a second best the file is
    // emptied, except when the name was replaced: what lies there now is not the file that was
    // read.
    if (code != 0)
        file.Warning =
            QCoreApplication::translate(
                "ScreenGrab", "снимок экрана остался в файле %1: удалить его не удалось (%2), %3")
                .arg(Path,
                     code == EEXIST ? QCoreApplication::translate("ScreenGrab", "файл подменён")
                                    : SystemError(code),
                     Emptied(code != EEXIST && Empty(path, seen)));
    return file;
}
