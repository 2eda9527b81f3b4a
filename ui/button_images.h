// The image-list pictures of the two button groups: an item shows its "off"
// picture while its element is out of the set, and the one PressedOffset
// further on while it is in.
#pragma once

#include "engine/log_item.h"
#include "settings/show_items.h"

#include <array>

constexpr int PressedOffset = 12;

// ButtonCombos items, one a move kind in code order.
inline constexpr std::array<int, MoveKindCount> ComboOffImages = {10, 8, 9, 7, 11};
// ButtonSpells items, one a counter in TShowItem order.
inline constexpr std::array<int, ShowItemCount> SpellOffImages = {0, 3, 4, 5, 6};

constexpr int ItemImage(int OffImage, bool In) {
    return In ? OffImage + PressedOffset : OffImage;
}
