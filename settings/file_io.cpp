#include "settings/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Closes a descriptor when it goes out of scope, unless released.
class TFd {
public:
    explicit TFd(int Fd) : Value(Fd) {}
    ~TFd() {
        if (Value >= 0) close(Value);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return Value; }
    int Release() {
        int fd = Value;
        Value = -1;
        return fd;
    }

private:
    int Value;
};

// The file the new text must land in: the target of a symbolic link, so that
// a linked configuration stays linked; Path itself otherwise (a dangling link
// is then replaced by a regular file).
std::string ResolveTarget(const std::string& Path) {
    struct stat st {};
    if (lstat(Path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(Path.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return Path;
}

std::string FolderOf(const std::string& Path) {
    auto slash = Path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return Path.substr(0, slash);
}

// The permission bits the replacement gets: those of the file it replaces, or
// what a newly created file would get.
mode_t ReplacementMode(const std::string& Target) {
    struct stat st {};
    if (stat(Target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int Fd, const std::string& Content) {
    std::size_t done = 0;
    while (done < Content.size()) {
        ssize_t n = write(Fd, Content.data() + done, Content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here no longer endangers the data.
void SyncFolder(const std::string& Folder) {
    int fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Creates Folder and the folders above it that are missing. A failure shows
// up as the failure to create the file inside it.
void MakeFolders(const std::string& Folder) {
    struct stat st {};
    if (Folder.empty() || stat(Folder.c_str(), &st) == 0) return;
    if (errno != ENOENT) return;
    MakeFolders(FolderOf(Folder));
    mkdir(Folder.c_str(), 0700);
}

} // namespace

TReadStatus ReadWholeFile(const std::string& Path, std::size_t Limit, std::string& Content) {
    Content.clear();
    // O_NONBLOCK keeps a pipe planted under the name from blocking the open.
    TFd fd(open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? TReadStatus::Missing : TReadStatus::Unreadable;
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return TReadStatus::Unreadable;
    if (st.st_size < 0 || std::size_t(st.st_size) > Limit) return TReadStatus::TooLarge;

    // Room for what the file says it holds and one byte more, to notice a file
    // that holds more (one that grew, or a /proc file, which says 0); such a
    // file is followed, the room doubling, until one byte past the limit.
    std::string text(std::size_t(st.st_size) + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == text.size()) {
            if (done > Limit) return TReadStatus::TooLarge;
            text.resize(std::min(Limit, 2 * done) + 1);
        }
        ssize_t n = read(fd.Get(), text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return TReadStatus::Unreadable;
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    if (done > Limit) return TReadStatus::TooLarge;
    text.resize(done);
    Content = std::move(text);
    return TReadStatus::Ok;
}

TStagedFile::TStagedFile(TStagedFile&& Other) noexcept
    : TargetPath(std::move(Other.TargetPath)), TempPath(std::move(Other.TempPath)) {
    Other.TempPath.clear();
}

TStagedFile::~TStagedFile() {
    if (!TempPath.empty()) unlink(TempPath.c_str());
}

bool TStagedFile::Stage(const std::string& Path, const std::string& Content) {
    if (!TempPath.empty()) unlink(TempPath.c_str());
    TempPath.clear();
    TargetPath = ResolveTarget(Path);
    MakeFolders(FolderOf(TargetPath));
    std::string temp = TargetPath + ".XXXXXX";
    const mode_t mode = ReplacementMode(TargetPath);

    TFd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) return false;
    bool written =
        fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), Content) && fsync(fd.Get()) == 0;
    written = close(fd.Release()) == 0 && written;
    if (!written) {
        const int error = errno;
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    TempPath = temp;
    return true;
}

bool TStagedFile::Commit() {
    if (TempPath.empty()) {
        errno = ENOENT;
        return false;
    }
    if (rename(TempPath.c_str(), TargetPath.c_str()) != 0) return false;
    TempPath.clear();
    SyncFolder(FolderOf(TargetPath));
    return true;
}

bool ReplaceFile(const std::string& Path, const std::string& Content) {
    TStagedFile file;
    return file.Stage(Path, Content) && file.Commit();
}
