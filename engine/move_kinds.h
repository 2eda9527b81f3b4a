// What the program knows of each move kind, in one table: adding a kind means a
// row here, its generator, its picture and its tests.
#pragma once

#include "engine/log_item.h"

#include <array>

struct TMoveKindInfo {
    TMoveKind Kind;
    const char* Name;     // the window's hint for the kind's button
    const char* CliName;  // the kind in zarbix-cli's --kinds and outputs
    const char* IniKey;   // key of section spell; nullptr: never saved
    bool IniDefault;      // searched when the key is missing
    bool Spell;           // a spell, cast on the user's own turns only; else a swap
    bool SkullSpell;      // destroys skulls only: its rows always show their tally
    const char* IconFile; // the kind's small picture in the data folder
};

inline constexpr std::array<TMoveKindInfo, MoveKindCount> MoveKinds = {{
    {mkExchange, "Перестановка", "exchange", "calc_exchange", true, false, false,
     "combo_exchange_small.png"},
    {mkDetonation, "Детонация", "detonation", "calc_detonation", false, true, false,
     "spell_detonation_small.png"},
    {mkShift, "Сдвиг", "shift", "calc_shift", false, true, false, "spell_shift_small.png"},
    {mkAAttack, "Альтернативная атака", "aattack", "calc_aattack", false, true, true,
     "spell_alternate_small.png"},
    {mkRitual, "Ритуал крови", "ritual", nullptr, false, true, true, "spell_ritual_small.png"},
}};

constexpr bool MoveKindsInCodeOrder() {
    for (int k = 0; k < MoveKindCount; ++k)
        if (MoveKinds[k].Kind != k || !MoveKinds[k].Name || !MoveKinds[k].CliName) return false;
    return true;
}
static_assert(MoveKindsInCodeOrder(), "one row per move kind, in code order");

constexpr const TMoveKindInfo& MoveKindInfo(TMoveKind Kind) {
    return MoveKinds[Kind];
}
