/*
 * Loads the pictures and settings a command works from, with filters choosing which pictures must
 * load.
 */
#include "cli/data_folder.h"

TDataFolder::TDataFolder(const std::optional<std::string>& Data,
                         const TzbxGraphics::TPictureFilter& Needed)
    : Paths(DataPaths(Data.value_or(""))), Options(Paths) {
    Graphics.FDataDir = Paths.Shipped;
    Graphics.LoadPictures(Paths, Needed, TzbxGraphics::bfStop, Error);
    Options.Load();
}

namespace {

bool IsArt(const TPictureFile& File) {
    return File.Role == prCell || File.Role == prOverlay;
}

} // namespace

TzbxGraphics::TPictureFilter ReadingPictures(TMaskUse Use) {
    // Use is captured by value because the filter outlives this call. muFound picks prFoundMask,
    // any other use prMask.
    return [Use](const TPictureFile& File) {
        return IsArt(File) || File.Role == (Use == muFound ? prFoundMask : prMask);
    };
}

bool TeachingPicture(const TPictureFile& File) {
    return IsArt(File) || File.Role == prMask || File.Role == prFoundMask;
}
