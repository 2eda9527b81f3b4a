// Reading a fuzz input as a few header fields and the bytes that remain, and
// the picture those bytes make: the header chooses the format and the size,
// the rest is the pixel data. Fields read past the end read as zero, so every
// input is a valid one.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

class TFuzzInput {
public:
    TFuzzInput(const uint8_t* Bytes, size_t Count) : Data(Bytes), Size(Count) {}

    uint8_t U8();
    uint16_t U16();
    int32_t I32();
    // A value from 0 to Count - 1.
    int Choose(int Count) { return U8() % Count; }
    // The bytes not yet read.
    const uint8_t* Rest() const { return Data + Offset; }
    size_t RestSize() const { return Size - Offset; }

private:
    const uint8_t* Data;
    size_t Size;
    size_t Offset = 0;
};

// A picture of a format the header chooses (a null picture among them), at
// most MaxSide pixels on each side, and at most MaxPixels pixels in all; its
// pixel bytes are the rest of the input repeated, or zero without any.
QImage ReadPicture(TFuzzInput& In, int MaxSide, int64_t MaxPixels);
