// The six recognition masks as one value: what the recogniser compares cells
// with and what teaching makes. The pictures object loads them from the data
// folder (MasksOf).
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

// The masks in one fixed order; gem and skull masks first.
enum TMaskKind : uint8_t { miGemRed, miGemBlue, miGemGreen, miSkull, miX3, miX5 };
constexpr int MaskCount = 6;
using TMaskSet = std::array<QImage, MaskCount>;
