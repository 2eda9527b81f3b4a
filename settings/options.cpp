#include "settings/options.h"

#include "engine/move_kinds.h"
#include "settings/ini_file.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace {

constexpr const char* PointsSection = "points";
constexpr const char* MainSection = "main";
constexpr const char* RecogSection = "recog";
constexpr const char* SpellSection = "spell";

// A set element kept in the INI file as 1 (in the set) or 0 (out of it).
struct TSetKey {
    const char* Key;
    uint8_t Bit;
    int32_t Default;
};

constexpr TSetKey ShowKeys[] = {
    {"show_gems", ShowItemBit(siGems), 1},
    {"show_skulls", ShowItemBit(siSkulls), 1},
    {"show_form", ShowItemBit(siForm), 0},
    {"show_empty", ShowItemBit(siEmpty), 0},
};

// Pushes a value into a spin edit with Updating raised, so that the edit's change
// handler does not feed the value back into its setter.
void PushSpinValue(TzbxOptions& Options, TSpinEdit Edit, int32_t Value) {
    struct TUpdateScope {
        TzbxOptions& Options;
        explicit TUpdateScope(TzbxOptions& O) : Options(O) { Options.BeginUpdate(); }
        ~TUpdateScope() { Options.EndUpdate(); }
    } scope(Options);
    if (Options.Listener.SetSpinValue) Options.Listener.SetSpinValue(Edit, Value);
}

TRect32 ReadRect(const TIniFile& Ini, const std::string& Prefix, const TRect32& Default) {
    return {Ini.ReadInteger(RecogSection, Prefix + "_left", Default.Left),
            Ini.ReadInteger(RecogSection, Prefix + "_top", Default.Top),
            Ini.ReadInteger(RecogSection, Prefix + "_roght", Default.Right),
            Ini.ReadInteger(RecogSection, Prefix + "_bottom", Default.Bottom)};
}

std::string FullPath(const std::string& Path) {
    std::error_code error;
    auto full = std::filesystem::absolute(Path, error);
    return error ? Path : full.lexically_normal().string();
}

} // namespace

TzbxOptions::TzbxOptions(std::string IniPath)
    : IniFile(std::make_unique<TIniFile>(std::move(IniPath))) {}

TzbxOptions::TzbxOptions(const TDataPaths& Paths)
    : IniFile(std::make_unique<TIniFile>(Paths.UserPath(ConfigFileName),
                                         Paths.ShippedPath(ConfigFileName))) {}

TzbxOptions::~TzbxOptions() = default;

const std::string& TzbxOptions::IniPath() const {
    return IniFile->Path();
}

void TzbxOptions::Load() {
    // A file that cannot be read reads as empty: every key takes its default.
    IniFile->Read();
    const TIniFile& ini = *IniFile;

    // The mirrored settings go through their setters, so the window follows.
    SetRedPoints(ini.ReadInteger(PointsSection, "red", 10));
    SetBluePoints(ini.ReadInteger(PointsSection, "blue", 10));
    SetGreenPoints(ini.ReadInteger(PointsSection, "green", 10));
    SetSkullPoints(ini.ReadInteger(PointsSection, "skull", 20));
    SetTurnPoints(ini.ReadInteger(PointsSection, "turn", 200));
    SetCaptureX(ini.ReadInteger(MainSection, "capture_x", 10));
    SetCaptureY(ini.ReadInteger(MainSection, "capture_y", 10));
    SetLevel(ini.ReadInteger(MainSection, "level", 4));
    MemoryLimit = ini.ReadInteger(MainSection, "memory_limit", 0);
    // Up to ten seconds and a minute: a bad value must not freeze a capture.
    RestCheckMs = std::clamp(ini.ReadInteger(MainSection, "rest_check_ms", 150), 0, 10000);
    RestLimitMs = std::clamp(ini.ReadInteger(MainSection, "rest_limit_ms", 2000), 0, 60000);

    // Recognition thresholds and display limits are stored directly.
    CountLimit = ini.ReadInteger(RecogSection, "count_limit", 500);
    CountRect = ReadRect(ini, "count_rect", {33, 40, 48, 50});
    GemLimit = ini.ReadInteger(RecogSection, "gem_limit", 50);
    GemRect = ReadRect(ini, "gem_rect", {23, 17, 27, 21});
    VlastLimit = ini.ReadInteger(SpellSection, "vlast_limit", 1);
    HaosLimit = ini.ReadInteger(SpellSection, "haos_limit", 10);

    // Sets start empty, so siBlood and mkRitual never survive a restart; an
    // element joins only when its key reads exactly 1.
    SetDisplay(0);
    for (const auto& key : ShowKeys)
        if (ini.ReadInteger(SpellSection, key.Key, key.Default) == 1)
            SetDisplay(TShowItems(Display | key.Bit));
    SetCombos(0);
    for (const TMoveKindInfo& kind : MoveKinds)
        if (kind.IniKey && ini.ReadInteger(SpellSection, kind.IniKey, kind.IniDefault) == 1)
            SetCombos(TMoveKinds(Combos | MoveKindBit(kind.Kind)));
}

bool TzbxOptions::Save(std::string& Error) {
    bool saved = false;
    try {
        // Start from the file as it is now, so that edits made by hand since the
        // load survive. A file that exists but cannot be read whole is not
        // overwritten: its contents would be lost.
        if (IniFile->Read()) {
            TIniFile& ini = *IniFile;
            ini.WriteInteger(PointsSection, "red", RedPoints);
            ini.WriteInteger(PointsSection, "blue", BluePoints);
            ini.WriteInteger(PointsSection, "green", GreenPoints);
            ini.WriteInteger(PointsSection, "skull", SkullPoints);
            ini.WriteInteger(PointsSection, "turn", TurnPoints);
            ini.WriteInteger(SpellSection, "vlast_limit", VlastLimit);
            ini.WriteInteger(SpellSection, "haos_limit", HaosLimit);
            ini.WriteInteger(MainSection, "capture_x", CaptureX);
            ini.WriteInteger(MainSection, "capture_y", CaptureY);
            ini.WriteInteger(MainSection, "level", Level);
            for (const auto& key : ShowKeys)
                ini.WriteInteger(SpellSection, key.Key, (Display & key.Bit) ? 1 : 0);
            for (const TMoveKindInfo& kind : MoveKinds)
                if (kind.IniKey)
                    ini.WriteInteger(SpellSection, kind.IniKey, HasMoveKind(Combos, kind.Kind));
            saved = ini.UpdateFile();
        }
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) Error = "Unable to write to " + FullPath(IniPath());
    return saved;
}

int32_t TzbxOptions::ScoreGains(const TGains& Gains) const {
    return ::ScoreGains(Points(), Gains);
}

TPoints TzbxOptions::Points() const {
    return {RedPoints, BluePoints, GreenPoints, SkullPoints, TurnPoints};
}

void TzbxOptions::SetRedPoints(int32_t Value) {
    RedPoints = Value;
    PushSpinValue(*this, TSpinEdit::Red, Value);
}

void TzbxOptions::SetBluePoints(int32_t Value) {
    BluePoints = Value;
    PushSpinValue(*this, TSpinEdit::Blue, Value);
}

void TzbxOptions::SetGreenPoints(int32_t Value) {
    GreenPoints = Value;
    PushSpinValue(*this, TSpinEdit::Green, Value);
}

void TzbxOptions::SetSkullPoints(int32_t Value) {
    SkullPoints = Value;
    PushSpinValue(*this, TSpinEdit::Skull, Value);
}

void TzbxOptions::SetTurnPoints(int32_t Value) {
    TurnPoints = Value;
    PushSpinValue(*this, TSpinEdit::Turn, Value);
}

void TzbxOptions::SetLevel(int32_t Value) {
    Level = Value;
    PushSpinValue(*this, TSpinEdit::Level, Value);
}

void TzbxOptions::SetCaptureX(int32_t Value) {
    CaptureX = Value;
}

void TzbxOptions::SetCaptureY(int32_t Value) {
    CaptureY = Value;
}

void TzbxOptions::SetCombos(TMoveKinds Value) {
    Combos = Value;
    if (Listener.CombosChanged) Listener.CombosChanged(Value);
}

void TzbxOptions::SetDisplay(TShowItems Value) {
    Display = Value;
    if (Listener.DisplayChanged) Listener.DisplayChanged(Value);
}
