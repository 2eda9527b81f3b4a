// Reading one picture of the data folder: a regular file of bounded size,
// whole, in its own format, and of the size its role on the board needs, so
// that a broken or foreign file is refused with a word instead of drawing or
// reading the board wrongly.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>

// What a picture is for; each role fixes the sizes it may have.
enum TPictureRole : uint8_t {
    prBackground, // the board background, covering the whole board picture
    prCell,       // a gem, a skull or the move marker over one cell
    prOverlay,    // the x3/x5 badge, square, inside a cell
    prIcon,       // a small icon of the counters strip and the result rows
    prTurnIcon,   // the extra-turn mark in the slot at the start of a row
    prMask,       // a recognition mask for a grab at the capture point
    prFoundMask,  // a recognition mask for a board the finder placed
};

struct TPictureRoleInfo {
    const char* Name; // in messages: "expected <Name> of ..."
    int MinWidth, MinHeight, MaxWidth, MaxHeight;
    bool Square;
};
const TPictureRoleInfo& PictureRoleInfo(TPictureRole Role);

// Our pictures are a few kilobytes; the largest a role allows, uncompressed,
// stays below this.
constexpr size_t MaxPictureFileSize = 4 * 1024 * 1024;

// Reads Path as a picture of Format ("JPEG", "PNG" or "BMP", checked against
// the content) for Role. Refuses, with Error saying what was expected and
// what was found: anything but a regular file (a folder, a pipe, a
// device), a file over MaxPictureFileSize, a file cut off before its end, a
// picture of a size Role does not allow. Opening never blocks.
bool ReadDataPicture(const std::string& Path, const char* Format, TPictureRole Role,
                     QImage& Picture, std::string& Error);
// The same checks on a file's bytes.
bool DecodeDataPicture(const QByteArray& Bytes, const char* Format, TPictureRole Role,
                       QImage& Picture, std::string& Error);
