// Every setting of the program, its INI file and the weighted score.
#pragma once

#include "engine/log_item.h"
#include "engine/score.h"
#include "settings/load_problem.h"
#include "settings/paths.h"
#include "settings/rect.h"
#include "settings/show_items.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TIniFile;

// Search depth: at least the moves themselves; every level multiplies the
// tree by tens of moves, so no search reaches the last of these levels before
// the memory limit cuts it.
constexpr int32_t MinLevel = 1;
constexpr int32_t MaxLevel = 20;
// Screen positions: no desktop reaches past the 16-bit coordinates of X11,
// and a capture area at the edge still adds up within int.
constexpr int32_t MaxScreenCoordinate = 32767;

// The six spin edits of the main window that mirror a setting.
enum class TSpinEdit : uint8_t { Red, Blue, Green, Skull, Turn, Level };

// The language of the window: `language` in [main], as "ru", "en" or "system"
// (the desktop's: Russian where it is Russian, English otherwise).
enum class TLanguage : uint8_t { Russian, English, System };
// The key's text of Language, and the language a text names; nullopt for
// any other text.
const char* LanguageKey(TLanguage Language);
std::optional<TLanguage> LanguageOfKey(const std::string& Key);

// What the setters tell whoever shows the settings. Every callback is optional.
struct TOptionsListener {
    std::function<void(TSpinEdit Edit, int32_t Value)> SetSpinValue;
    // The set of move kinds searched, or of counters shown, is now Value.
    std::function<void(TMoveKinds Value)> CombosChanged;
    std::function<void(TShowItems Value)> DisplayChanged;
    // After any of the above, for whoever keeps what the settings make (the
    // session's search settings), apart from whoever shows them.
    std::function<void()> Changed;
};

class TzbxOptions {
public:
    // Binds the settings to IniPath; reads nothing.
    explicit TzbxOptions(std::string IniPath);
    // Binds the settings to the user's config.ini of Paths, which starts as a
    // copy of the shipped one; reads nothing.
    explicit TzbxOptions(const TDataPaths& Paths);
    ~TzbxOptions();
    TzbxOptions(const TzbxOptions&) = delete;
    TzbxOptions& operator=(const TzbxOptions&) = delete;

    int32_t BluePoints = 0;
    int32_t CaptureX = 0;
    int32_t CaptureY = 0;
    TMoveKinds Combos = 0;
    TShowItems Display = 0;
    int32_t GreenPoints = 0;
    int32_t Level = 0;
    int32_t RedPoints = 0;
    int32_t SkullPoints = 0;
    int32_t TurnPoints = 0;
    bool Updating = false;
    TRect32 GemRect;
    TRect32 CountRect;
    int32_t GemLimit = 0;
    int32_t CountLimit = 0;
    // The limits of the found masks (see TMaskUse).
    int32_t FoundGemLimit = 0;
    int32_t FoundCountLimit = 0;
    // How much, in percent, a cell the masks read must look like the art's
    // picture of its gem or skull, at the capture point and on a found board.
    int32_t LikenessLimit = 0;
    int32_t FoundLikenessLimit = 0;
    // Megabytes of tree at which a search stops filing; 0: the default of
    // DefaultMemoryLimit. Read from the file only, never written.
    int32_t MemoryLimit = 0;
    // A capture reads the board again RestCheckMs after each reading until
    // two agree, for at most RestLimitMs; 0 reads once. Read from the file
    // only, never written.
    int32_t RestCheckMs = 150;
    int32_t RestLimitMs = 2000;
    int32_t VlastLimit = 0;
    int32_t HaosLimit = 0;
    // Follow the game: capture by itself whenever the game's board changed
    // and stands still.
    bool Watch = false;
    // What lets the desktop's screen cast start again without asking the
    // user which screen to share; empty while there is none.
    std::string CastToken;
    // The selected move is framed on the game's own board too.
    bool GameHint = false;
    // The window's language; an unknown value in the file reads as Russian.
    // Written by SaveLanguage alone, never by Save.
    TLanguage Language = TLanguage::Russian;

    TOptionsListener Listener;

    // Reads every key; missing or bad values take their defaults, and values
    // out of a key's range are held at its nearest end. Never throws. What it
    // had to refuse or change (a file it could not read, a value that is no
    // integer or lies out of range) goes to LoadProblems, each naming the file
    // and key, and to standard error.
    void Load();
    std::vector<TLoadProblem> LoadProblems;
    // Writes the saved keys, keeping every other line of the file. On failure the
    // file is left as it was and Error receives "Unable to write to <path>".
    bool Save(std::string& Error);
    // Makes Token the cast token and writes that key alone into the file at
    // once, so that the user's choice of screen outlives a run without a save.
    // A token that a line of the file cannot hold (a control character) is
    // kept as none. False with Error as Save's when the file was not written.
    bool SaveCastToken(const std::string& Token, std::string& Error);
    // Makes Value the language and writes that key alone at once, as
    // SaveCastToken does: the window takes it at its next start.
    bool SaveLanguage(TLanguage Value, std::string& Error);

    int32_t ScoreGains(const TGains& Gains) const;
    TPoints Points() const;
    const std::string& IniPath() const;

    void SetRedPoints(int32_t Value);
    void SetBluePoints(int32_t Value);
    void SetGreenPoints(int32_t Value);
    void SetSkullPoints(int32_t Value);
    void SetTurnPoints(int32_t Value);
    void SetLevel(int32_t Value);
    void SetCaptureX(int32_t Value);
    void SetCaptureY(int32_t Value);
    void SetCombos(TMoveKinds Value);
    void SetDisplay(TShowItems Value);

    void BeginUpdate() { Updating = true; }
    void EndUpdate() { Updating = false; }

private:
    // Writes Key of [main] alone into the file, leaving every other line.
    bool SaveMainKey(const char* Key, const std::string& Value, std::string& Error);

    std::unique_ptr<TIniFile> IniFile;
};
