#include "recognition/mask_files.h"

#include "graphics/data_picture.h"
#include "graphics/graphics.h"

#include "settings/file_io.h"
#include "settings/ini_file.h"

#include <QBuffer>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace {

std::string Reason() {
    return std::strerror(errno);
}

// A file to replace (a mask or its copy): its new bytes, and its old ones
// when it existed.
struct TReplacedFile {
    std::string Path;
    std::string New;
    std::optional<std::string> Old;
};

// Puts the old bytes back, or removes a file that did not exist before.
bool Restore(const TReplacedFile& File) {
    return File.Old ? ReplaceFile(File.Path, *File.Old) : unlink(File.Path.c_str()) == 0;
}

// Reads the present bytes of File.Path into File.Old; false when it exists
// and cannot be read.
bool KeepOld(TReplacedFile& File) {
    std::string old;
    const TReadStatus status = ReadWholeFile(File.Path, MaxPictureFileSize, old);
    if (status == TReadStatus::Ok) File.Old = std::move(old);
    return status == TReadStatus::Ok || status == TReadStatus::Missing;
}

} // namespace

std::string EncodeMask(const QImage& Mask) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(Mask.convertToFormat(QImage::Format_RGB888))) return {};
    return bytes.toStdString();
}

bool InstallTaughtMasks(const TDataPaths& Paths, const TTaughtMasks& Taught, std::string& Error,
                        const std::function<bool(const std::string& Target)>& BeforeRename) {
    // What changes: the made masks of both sets, and their limits in config.ini.
    const struct {
        TMaskUse Use;
        const TTeachResult& Result;
        const char *GemKey, *CountKey, *LikenessKey;
    } sets[] = {
        {muStrict, Taught.Strict, "gem_limit", "count_limit", "likeness_limit"},
        {muFound, Taught.Found, "found_gem_limit", "found_count_limit", "found_likeness_limit"}};
    std::vector<TReplacedFile> masks;
    for (const auto& set : sets)
        for (int m = 0; m < MaskCount; ++m) {
            if (!set.Result.Made[size_t(m)]) continue;
            const std::string name = MaskFileName(m, set.Use);
            TReplacedFile mask{Paths.UserPath(name), EncodeMask(set.Result.Masks[size_t(m)]), {}};
            if (mask.New.empty()) {
                Error = "cannot encode " + mask.Path;
                return false;
            }
            if (!KeepOld(mask)) {
                Error = "cannot read " + mask.Path + " to keep it as " + name + ".bak";
                return false;
            }
            masks.push_back(std::move(mask));
        }
    // The copies of the masks replaced, and what the copies replace in turn,
    // so that a failure puts back the older copies too.
    std::vector<TReplacedFile> copies;
    for (const TReplacedFile& mask : masks) {
        if (!mask.Old) continue;
        TReplacedFile copy{mask.Path + ".bak", *mask.Old, {}};
        if (!KeepOld(copy)) {
            Error = "cannot read " + copy.Path + ": it is left as it is";
            return false;
        }
        copies.push_back(std::move(copy));
    }
    TIniFile ini(Paths.UserPath(ConfigFileName), Paths.ShippedPath(ConfigFileName));
    if (!ini.Read()) {
        Error = "cannot read " + ini.Path() + ": it is left as it is";
        return false;
    }
    for (const auto& set : sets) {
        ini.WriteInteger("recog", set.GemKey, set.Result.Gem.New);
        ini.WriteInteger("recog", set.CountKey, set.Result.Count.New);
        ini.WriteInteger("recog", set.LikenessKey, set.Result.Likeness.New);
    }

    // 1. Everything staged: the copies, the masks, config.ini, in rename order.
    // Each staged file with the mask it replaces, if it is one.
    std::vector<TStagedFile> staged;
    std::vector<const TReplacedFile*> replacing;
    staged.reserve(2 * masks.size() + 1);
    const auto stage = [&](const std::string& Path, const std::string& Content,
                           const TReplacedFile* Mask) {
        staged.emplace_back();
        replacing.push_back(Mask);
        if (staged.back().Stage(Path, Content)) return true;
        Error = "cannot write " + Path + ": " + Reason() + "; nothing was changed";
        return false;
    };
    for (const TReplacedFile& copy : copies)
        if (!stage(copy.Path, copy.New, &copy)) return false;
    for (const TReplacedFile& mask : masks)
        if (!stage(mask.Path, mask.New, &mask)) return false;
    if (!stage(ini.Path(), ini.Text(), nullptr)) return false;

    // 2. Into place. A failure puts back every file already replaced, the
    // copies of older masks too, so the folder is as it was.
    std::vector<const TReplacedFile*> replaced;
    for (size_t i = 0; i < staged.size(); ++i) {
        TStagedFile& file = staged[i];
        const bool allowed = !BeforeRename || BeforeRename(file.Target());
        if (allowed && file.Commit()) {
            if (replacing[i]) replaced.push_back(replacing[i]);
            continue;
        }
        Error = "cannot replace " + file.Target() + ": " + (allowed ? Reason() : "refused");
        // Masks first (they were replaced last): when one cannot be put
        // back, the copies stay new, so they still hold the previous masks.
        std::string lost;
        for (auto done = replaced.rbegin(); done != replaced.rend(); ++done) {
            const bool copy = (*done)->Path.ends_with(".bak");
            if (copy && !lost.empty()) continue;
            if (!Restore(**done)) lost += " " + (*done)->Path;
        }
        Error += lost.empty()
                     ? "; the previous masks and limits are in place"
                     : "; could not put back" + lost + " (the previous masks are in *.bak)";
        return false;
    }
    return true;
}
