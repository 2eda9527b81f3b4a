#include "cli/data_folder.h"

TDataFolder::TDataFolder(const std::optional<std::string>& Data,
                         const TzbxGraphics::TPictureFilter& Needed)
    : Paths(DataPaths(Data.value_or(""))), Options(Paths) {
    Graphics.FDataDir = Paths.Shipped;
    Graphics.LoadPictures(Paths, Needed, TzbxGraphics::bfStop, Error);
    Options.Load();
}

TzbxGraphics::TPictureFilter MasksOfSet(TMaskUse Use) {
    return [Use](const TPictureFile& File) {
        return File.Role == (Use == muFound ? prFoundMask : prMask);
    };
}

bool AnyMask(const TPictureFile& File) {
    return File.Role == prMask || File.Role == prFoundMask;
}
