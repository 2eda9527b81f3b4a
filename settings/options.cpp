#include "settings/options.h"

#include "engine/move_kinds.h"
#include "settings/ini_file.h"

#include "engine/board_text.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

constexpr const char* PointsSection = "points";
constexpr const char* MainSection = "main";
constexpr const char* RecogSection = "recog";
constexpr const char* SpellSection = "spell";

// Pushes a value into a spin edit with Updating raised, so that the edit's change
// handler does not feed the value back into its setter.
void PushSpinValue(TzbxOptions& Options, TSpinEdit Edit, int32_t Value) {
    struct TUpdateScope {
        TzbxOptions& Options;
        explicit TUpdateScope(TzbxOptions& O) : Options(O) { Options.BeginUpdate(); }
        ~TUpdateScope() { Options.EndUpdate(); }
    } scope(Options);
    if (Options.Listener.SetSpinValue) Options.Listener.SetSpinValue(Edit, Value);
    if (Options.Listener.Changed) Options.Listener.Changed();
}

// Where a number of the file lives in the settings.
template <int32_t TzbxOptions::*Member> int32_t& Field(TzbxOptions& Options) {
    return Options.*Member;
}
template <TRect32 TzbxOptions::*Rect, int32_t TRect32::*Edge>
int32_t& RectEdge(TzbxOptions& Options) {
    return (Options.*Rect).*Edge;
}

// Whether Save writes a key; the others are tuned by hand in the file.
enum TKeyUse : uint8_t { kuSaved, kuReadOnly };

// A number of the INI file. Load reads the keys in table order, storing the
// mirrored ones through their setters so the window follows; Save writes the
// saved ones in table order, which sets the order of sections in a new file.
struct TNumberKey {
    const char* Section;
    const char* Key;
    int32_t Default;
    int32_t& (*Value)(TzbxOptions&);
    void (TzbxOptions::*Setter)(int32_t) = nullptr; // nullptr: stored directly
    TKeyUse Use = kuSaved;
    int32_t Min = INT32_MIN; // Load holds the value read inside Min..Max, and says so
    int32_t Max = INT32_MAX;
};

// Recognition regions lie inside the 51 x 51 cell picture.
constexpr int32_t MaxRegionEdge = 50;
// Megabytes: far past any machine's memory, and small enough to count in bytes.
constexpr int32_t MaxMemoryLimit = 1 << 24;

constexpr TNumberKey NumberKeys[] = {
    {PointsSection, "red", 10, Field<&TzbxOptions::RedPoints>, &TzbxOptions::SetRedPoints},
    {PointsSection, "blue", 10, Field<&TzbxOptions::BluePoints>, &TzbxOptions::SetBluePoints},
    {PointsSection, "green", 10, Field<&TzbxOptions::GreenPoints>, &TzbxOptions::SetGreenPoints},
    {PointsSection, "skull", 20, Field<&TzbxOptions::SkullPoints>, &TzbxOptions::SetSkullPoints},
    {PointsSection, "turn", 200, Field<&TzbxOptions::TurnPoints>, &TzbxOptions::SetTurnPoints},
    {SpellSection, "vlast_limit", 1, Field<&TzbxOptions::VlastLimit>},
    {SpellSection, "haos_limit", 10, Field<&TzbxOptions::HaosLimit>},
    {MainSection, "capture_x", 10, Field<&TzbxOptions::CaptureX>, &TzbxOptions::SetCaptureX,
     kuSaved, -MaxScreenCoordinate, MaxScreenCoordinate},
    {MainSection, "capture_y", 10, Field<&TzbxOptions::CaptureY>, &TzbxOptions::SetCaptureY,
     kuSaved, -MaxScreenCoordinate, MaxScreenCoordinate},
    {MainSection, "level", 4, Field<&TzbxOptions::Level>, &TzbxOptions::SetLevel, kuSaved, MinLevel,
     MaxLevel},
    {MainSection, "memory_limit", 0, Field<&TzbxOptions::MemoryLimit>, nullptr, kuReadOnly, 0,
     MaxMemoryLimit},
    // Up to ten seconds and a minute: a bad value must not freeze a capture.
    {MainSection, "rest_check_ms", 150, Field<&TzbxOptions::RestCheckMs>, nullptr, kuReadOnly, 0,
     10000},
    {MainSection, "rest_limit_ms", 2000, Field<&TzbxOptions::RestLimitMs>, nullptr, kuReadOnly, 0,
     60000},
    {RecogSection, "count_limit", 500, Field<&TzbxOptions::CountLimit>, nullptr, kuReadOnly, 0,
     INT32_MAX},
    {RecogSection, "count_rect_left", 33, RectEdge<&TzbxOptions::CountRect, &TRect32::Left>,
     nullptr, kuReadOnly, 0, MaxRegionEdge},
    {RecogSection, "count_rect_top", 40, RectEdge<&TzbxOptions::CountRect, &TRect32::Top>, nullptr,
     kuReadOnly, 0, MaxRegionEdge},
    {RecogSection, "count_rect_roght", 48, RectEdge<&TzbxOptions::CountRect, &TRect32::Right>,
     nullptr, kuReadOnly, 0, MaxRegionEdge},
    {RecogSection, "count_rect_bottom", 50, RectEdge<&TzbxOptions::CountRect, &TRect32::Bottom>,
     nullptr, kuReadOnly, 0, MaxRegionEdge},
    {RecogSection, "gem_limit", 50, Field<&TzbxOptions::GemLimit>, nullptr, kuReadOnly, 0,
     INT32_MAX},
    {RecogSection, "gem_rect_left", 23, RectEdge<&TzbxOptions::GemRect, &TRect32::Left>, nullptr,
     kuReadOnly, 0, MaxRegionEdge},
    {RecogSection, "gem_rect_top", 17, RectEdge<&TzbxOptions::GemRect, &TRect32::Top>, nullptr,
     kuReadOnly, 0, MaxRegionEdge},
    {RecogSection, "gem_rect_roght", 27, RectEdge<&TzbxOptions::GemRect, &TRect32::Right>, nullptr,
     kuReadOnly, 0, MaxRegionEdge},
    {RecogSection, "gem_rect_bottom", 21, RectEdge<&TzbxOptions::GemRect, &TRect32::Bottom>,
     nullptr, kuReadOnly, 0, MaxRegionEdge},
    // The limits of the masks that read a board found at another size.
    {RecogSection, "found_count_limit", 2144, Field<&TzbxOptions::FoundCountLimit>, nullptr,
     kuReadOnly, 0, INT32_MAX},
    {RecogSection, "found_gem_limit", 460, Field<&TzbxOptions::FoundGemLimit>, nullptr, kuReadOnly,
     0, INT32_MAX},
    // Percentages; 0 lets every reading of the masks stand.
    {RecogSection, "likeness_limit", 50, Field<&TzbxOptions::LikenessLimit>, nullptr, kuReadOnly, 0,
     100},
    {RecogSection, "found_likeness_limit", 50, Field<&TzbxOptions::FoundLikenessLimit>, nullptr,
     kuReadOnly, 0, 100},
};

// A 0/1 key of the INI file: on only when it reads exactly 1, as the set
// keys of [spell]. Saved after the numbers, in table order.
struct TSwitchKey {
    const char* Section;
    const char* Key;
    bool Default;
    bool TzbxOptions::*Value;
};

constexpr TSwitchKey SwitchKeys[] = {
    {MainSection, "watch", false, &TzbxOptions::Watch},
    {MainSection, "game_hint", false, &TzbxOptions::GameHint},
};

constexpr const char* CastTokenKey = "cast_token";
constexpr const char* LanguageKeyName = "language";

// The texts of `language`, in TLanguage's order.
constexpr const char* LanguageKeys[] = {"ru", "en", "system"};
static_assert(std::size(LanguageKeys) == size_t(TLanguage::System) + 1);

// Token as a value one line of the file holds; empty when it cannot.
std::string StorableToken(const std::string& Token) {
    const bool plain = std::none_of(Token.begin(), Token.end(),
                                    [](char C) { return static_cast<unsigned char>(C) < 0x20; });
    return plain ? Token : std::string();
}

// A problem with a key's value, its value quoted as the file holds it.
TLoadProblem KeyProblem(TLoadProblemKind Kind, const TIniFile& Ini, const char* Section,
                        const char* Key, const std::string& Value, int64_t Used) {
    return {.Kind = Kind,
            .Path = Ini.Path(),
            .Section = Section,
            .Key = Key,
            .Value = QuoteText(Value, Value.size()),
            .Used = Used};
}

// Reads a number, held within Min..Max; a value that is no integer or lies
// outside is told in Problems, with what is used instead.
int32_t ReadNumber(const TIniFile& Ini, const char* Section, const char* Key, int32_t Default,
                   int32_t Min, int32_t Max, std::vector<TLoadProblem>& Problems) {
    const std::optional<std::string> text = Ini.ReadString(Section, Key);
    if (!text) return Default;
    const std::optional<int32_t> value = ParseInt32(*text);
    if (!value) {
        Problems.push_back(
            KeyProblem(TLoadProblemKind::NotAnInteger, Ini, Section, Key, *text, Default));
        return Default;
    }
    const int32_t held = std::clamp(*value, Min, Max);
    if (held != *value) {
        TLoadProblem problem =
            KeyProblem(TLoadProblemKind::OutOfRange, Ini, Section, Key, *text, held);
        problem.Min = Min;
        problem.Max = Max;
        Problems.push_back(std::move(problem));
    }
    return held;
}

// A 0/1 key: on only when it reads exactly 1; anything but 0 and 1 is told.
bool ReadSwitch(const TIniFile& Ini, const char* Section, const char* Key, bool Default,
                std::vector<TLoadProblem>& Problems) {
    const std::optional<std::string> text = Ini.ReadString(Section, Key);
    if (!text) return Default;
    const std::optional<int32_t> value = ParseInt32(*text);
    if (!value) {
        Problems.push_back(
            KeyProblem(TLoadProblemKind::NotAnInteger, Ini, Section, Key, *text, Default));
        return Default;
    }
    if (*value != 1 && *value != 0)
        Problems.push_back(KeyProblem(TLoadProblemKind::NotASwitch, Ini, Section, Key, *text, 0));
    return *value == 1;
}

std::string FullPath(const std::string& Path) {
    std::error_code error;
    auto full = std::filesystem::absolute(Path, error);
    return error ? Path : full.lexically_normal().string();
}

} // namespace

const char* LanguageKey(TLanguage Language) {
    return LanguageKeys[size_t(Language)];
}

std::optional<TLanguage> LanguageOfKey(const std::string& Key) {
    for (size_t i = 0; i < std::size(LanguageKeys); ++i)
        if (Key == LanguageKeys[i]) return TLanguage(i);
    return std::nullopt;
}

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
    LoadProblems.clear();
    if (!IniFile->Read())
        if (std::optional<TLoadProblem> problem = IniFile->ReadProblem())
            LoadProblems.push_back(std::move(*problem));
    const TIniFile& ini = *IniFile;

    for (const TNumberKey& key : NumberKeys) {
        const int32_t value =
            ReadNumber(ini, key.Section, key.Key, key.Default, key.Min, key.Max, LoadProblems);
        if (key.Setter)
            (this->*key.Setter)(value);
        else
            key.Value(*this) = value;
    }

    for (const TSwitchKey& key : SwitchKeys)
        this->*key.Value = ReadSwitch(ini, key.Section, key.Key, key.Default, LoadProblems);
    CastToken = StorableToken(ini.ReadString(MainSection, CastTokenKey).value_or(std::string()));
    Language = LanguageOfKey(ini.ReadString(MainSection, LanguageKeyName).value_or(std::string()))
                   .value_or(TLanguage::Russian);

    // Sets start empty, so siBlood and mkRitual never survive a restart; an
    // element joins only when its key reads exactly 1.
    SetDisplay(0);
    for (const TShowItemInfo& item : ShowItems)
        if (item.IniKey &&
            ReadSwitch(ini, SpellSection, item.IniKey, item.IniDefault, LoadProblems))
            SetDisplay(TShowItems(Display | ShowItemBit(item.Item)));
    SetCombos(0);
    for (const TMoveKindInfo& kind : MoveKinds)
        if (kind.IniKey &&
            ReadSwitch(ini, SpellSection, kind.IniKey, kind.IniDefault, LoadProblems))
            SetCombos(TMoveKinds(Combos | MoveKindBit(kind.Kind)));
    for (const TLoadProblem& problem : LoadProblems)
        std::fprintf(stderr, "%s\n", DescribeLoadProblem(problem).c_str());
}

bool TzbxOptions::Save(std::string& Error) {
    bool saved = false;
    try {
        // Start from the file as it is now, so that edits made by hand since the
        // load survive. A file that exists but cannot be read whole is not
        // overwritten: its contents would be lost.
        if (IniFile->Read()) {
            TIniFile& ini = *IniFile;
            for (const TNumberKey& key : NumberKeys)
                if (key.Use == kuSaved) ini.WriteInteger(key.Section, key.Key, key.Value(*this));
            for (const TSwitchKey& key : SwitchKeys)
                ini.WriteInteger(key.Section, key.Key, this->*key.Value ? 1 : 0);
            ini.WriteString(MainSection, CastTokenKey, StorableToken(CastToken));
            for (const TShowItemInfo& item : ShowItems)
                if (item.IniKey)
                    ini.WriteInteger(SpellSection, item.IniKey, HasShowItem(Display, item.Item));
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

bool TzbxOptions::SaveMainKey(const char* Key, const std::string& Value, std::string& Error) {
    bool saved = false;
    try {
        // Only this key changes; whatever else is unsaved stays unsaved.
        if (IniFile->Read()) {
            IniFile->WriteString(MainSection, Key, Value);
            saved = IniFile->UpdateFile();
        }
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) Error = "Unable to write to " + FullPath(IniPath());
    return saved;
}

bool TzbxOptions::SaveCastToken(const std::string& Token, std::string& Error) {
    CastToken = StorableToken(Token);
    return SaveMainKey(CastTokenKey, CastToken, Error);
}

bool TzbxOptions::SaveLanguage(TLanguage Value, std::string& Error) {
    Language = Value;
    return SaveMainKey(LanguageKeyName, LanguageKey(Language), Error);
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
    if (Listener.Changed) Listener.Changed();
}

void TzbxOptions::SetDisplay(TShowItems Value) {
    Display = Value;
    if (Listener.DisplayChanged) Listener.DisplayChanged(Value);
    if (Listener.Changed) Listener.Changed();
}
