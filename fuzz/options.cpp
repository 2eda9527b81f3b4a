// The settings loader on any config.ini. Every setting it loads lies in the
// range the program takes, the sets hold only what the file can switch on,
// the window's controls receive each mirrored value with the update guard
// raised, and a save followed by a load gives back every setting, saved or
// not, and saves the same file again.
#include "settings/options.h"
#include "engine/move_kinds.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/temp_folder.h"
#include "settings/file_io.h"

#include <fstream>
#include <string>
#include <tuple>

namespace {

// Every setting Load fills, as one comparable value.
auto Settings(const TzbxOptions& O) {
    return std::tuple(O.RedPoints, O.BluePoints, O.GreenPoints, O.SkullPoints, O.TurnPoints,
                      O.CaptureX, O.CaptureY, O.Level, O.MemoryLimit, O.RestCheckMs, O.RestLimitMs,
                      O.CountLimit, O.CountRect, O.GemLimit, O.GemRect, O.VlastLimit, O.HaosLimit,
                      O.Combos, O.Display);
}

std::string FileText(const std::string& Path) {
    std::string text;
    FUZZ_CHECK(ReadWholeFile(Path, MaxSettingsFileSize, text) == TReadStatus::Ok);
    return text;
}

// Loads Path, checking what reaches the window's controls on the way.
void Load(TzbxOptions& Options) {
    Options.Listener.SetSpinValue = [&Options](TSpinEdit, int32_t) {
        FUZZ_CHECK(Options.Updating);
    };
    Options.Load();
    FUZZ_CHECK(!Options.Updating);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string path = (FuzzTempFolder() / "config.ini").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(Data), std::streamsize(Size));

    TzbxOptions options(path);
    Load(options);
    FUZZ_CHECK(options.RestCheckMs >= 0 && options.RestCheckMs <= 10000);
    FUZZ_CHECK(options.RestLimitMs >= 0 && options.RestLimitMs <= 60000);
    FUZZ_CHECK(options.Level >= MinLevel && options.Level <= MaxLevel);
    for (const int32_t coordinate : {options.CaptureX, options.CaptureY})
        FUZZ_CHECK(coordinate >= -MaxScreenCoordinate && coordinate <= MaxScreenCoordinate);
    for (const int32_t limit : {options.GemLimit, options.CountLimit, options.FoundGemLimit,
                                options.FoundCountLimit, options.MemoryLimit})
        FUZZ_CHECK(limit >= 0);
    for (const TRect32& rect : {options.GemRect, options.CountRect})
        for (const int32_t edge : {rect.Left, rect.Top, rect.Right, rect.Bottom})
            FUZZ_CHECK(edge >= 0 && edge <= 50);
    constexpr TShowItems Loadable =
        ShowItemBit(siGems) | ShowItemBit(siSkulls) | ShowItemBit(siForm) | ShowItemBit(siEmpty);
    FUZZ_CHECK((options.Display & ~Loadable) == 0);
    for (const TMoveKindInfo& kind : MoveKinds)
        if (!kind.IniKey) FUZZ_CHECK(!HasMoveKind(options.Combos, kind.Kind));

    std::string error;
    FUZZ_CHECK(options.Save(error) && error.empty());
    const std::string saved = FileText(path);
    TzbxOptions reloaded(path);
    Load(reloaded);
    FUZZ_CHECK(Settings(reloaded) == Settings(options));
    FUZZ_CHECK(reloaded.Save(error));
    FUZZ_CHECK(FileText(path) == saved);
    return 0;
}
