// The window's image list: 24 icons of 16 x 16, built into the program. Icons
// 0-11 are the normal pictures, 12-23 the pressed ones on a blue background.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <array>

class TImageList {
public:
    static constexpr int Count = 24;
    static constexpr int IconSize = 16;

    TImageList();

    // An index outside 0..23 gives an empty picture.
    const QPixmap& Picture(int Index) const;
    QIcon Icon(int Index) const;

private:
    std::array<QPixmap, Count> FPictures;
    QPixmap FNone;
};
