// What the program knows of each counter a result row can show, in one table:
// adding a counter means a row here, its button pictures and its drawing.
#pragma once

#include <array>
#include <cstdint>

// The counters a result row can show; bit i of TShowItems stands for code i.
enum TShowItem : uint8_t { siGems = 0, siSkulls = 1, siForm = 2, siEmpty = 3, siBlood = 4 };
constexpr int ShowItemCount = 5;
using TShowItems = uint8_t;
constexpr TShowItems ShowItemBit(TShowItem Item) {
    return TShowItems(1u << Item);
}
constexpr bool HasShowItem(TShowItems Set, TShowItem Item) {
    return (Set & ShowItemBit(Item)) != 0;
}

struct TShowItemInfo {
    TShowItem Item;
    const char* Hint;   // the window's hint for the counter's button
    const char* IniKey; // key of section spell; nullptr: never saved
    bool IniDefault;    // shown when the key is missing
};

inline constexpr std::array<TShowItemInfo, ShowItemCount> ShowItems = {{
    {siGems, "Собранные кристаллы", "show_gems", true},
    {siSkulls, "Собранные черепа", "show_skulls", true},
    {siForm, "Властелин стихий - Количество сложений", "show_form", false},
    {siEmpty, "Хаос - Количество пустых ячеек", "show_empty", false},
    // Also the red-majority option of the search, which is never kept.
    {siBlood, "Бурлящая кровь - красных кристаллов больше", nullptr, false},
}};

constexpr bool ShowItemsInCodeOrder() {
    for (int i = 0; i < ShowItemCount; ++i)
        if (ShowItems[i].Item != i || !ShowItems[i].Hint) return false;
    return true;
}
static_assert(ShowItemsInCodeOrder(), "one row per counter, in code order");
