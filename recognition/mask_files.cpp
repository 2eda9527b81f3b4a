#include "recognition/mask_files.h"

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

// Masks are a few kilobytes; anything far larger is not one of ours.
constexpr size_t MaxMaskFileSize = 4 * 1024 * 1024;

std::string Reason() {
    return std::strerror(errno);
}

// A mask file to replace: its new bytes, and its old ones when it existed.
struct TReplacedMask {
    std::string Path;
    std::string New;
    std::optional<std::string> Old;
};

// Puts the old bytes back, or removes a file that did not exist before.
bool Restore(const TReplacedMask& Mask) {
    return Mask.Old ? ReplaceFile(Mask.Path, *Mask.Old) : unlink(Mask.Path.c_str()) == 0;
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
    std::vector<TReplacedMask> masks;
    for (const auto& set : sets)
        for (int m = 0; m < MaskCount; ++m) {
            if (!set.Result.Made[size_t(m)]) continue;
            const std::string name = MaskFileName(m, set.Use);
            TReplacedMask mask{Paths.UserPath(name), EncodeMask(set.Result.Masks[size_t(m)]), {}};
            if (mask.New.empty()) {
                Error = "cannot encode " + mask.Path;
                return false;
            }
            std::string old;
            const TReadStatus status = ReadWholeFile(mask.Path, MaxMaskFileSize, old);
            if (status == TReadStatus::Ok)
                mask.Old = std::move(old);
            else if (status != TReadStatus::Missing) {
                Error = "cannot read " + mask.Path + " to keep it as " + name + ".bak";
                return false;
            }
            masks.push_back(std::move(mask));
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
    std::vector<const TReplacedMask*> replacing;
    staged.reserve(2 * masks.size() + 1);
    const auto stage = [&](const std::string& Path, const std::string& Content,
                           const TReplacedMask* Mask) {
        staged.emplace_back();
        replacing.push_back(Mask);
        if (staged.back().Stage(Path, Content)) return true;
        Error = "cannot write " + Path + ": " + Reason() + "; nothing was changed";
        return false;
    };
    for (const TReplacedMask& mask : masks)
        if (mask.Old && !stage(mask.Path + ".bak", *mask.Old, nullptr)) return false;
    for (const TReplacedMask& mask : masks)
        if (!stage(mask.Path, mask.New, &mask)) return false;
    if (!stage(ini.Path(), ini.Text(), nullptr)) return false;

    // 2. Into place. Until a mask is replaced, a failure leaves the folder
    // as it was but for fresher copies; after it, the replaced masks go back.
    std::vector<const TReplacedMask*> replaced;
    for (size_t i = 0; i < staged.size(); ++i) {
        TStagedFile& file = staged[i];
        const bool allowed = !BeforeRename || BeforeRename(file.Target());
        if (allowed && file.Commit()) {
            if (replacing[i]) replaced.push_back(replacing[i]);
            continue;
        }
        Error = "cannot replace " + file.Target() + ": " + (allowed ? Reason() : "refused");
        std::string lost;
        for (const TReplacedMask* done : replaced)
            if (!Restore(*done)) lost += " " + done->Path;
        Error += lost.empty()
                     ? "; the previous masks and limits are in place"
                     : "; could not put back" + lost + " (the previous masks are in *.bak)";
        return false;
    }
    return true;
}
