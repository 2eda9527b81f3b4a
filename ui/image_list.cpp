#include "ui/image_list.h"

#include <QImage>

TImageList::TImageList() {
    const QImage strip(QStringLiteral(":/zarbix/image_list.png"));
    for (int i = 0; i < Count; ++i)
        if (!strip.isNull())
            FPictures[i] = QPixmap::fromImage(strip.copy(i * IconSize, 0, IconSize, IconSize));
}

const QPixmap& TImageList::Picture(int Index) const {
    return Index >= 0 && Index < Count ? FPictures[Index] : FNone;
}

QIcon TImageList::Icon(int Index) const {
    QIcon icon;
    const QPixmap& picture = Picture(Index);
    // The same picture for every state, so a disabled or active button does not
    // repaint it in another shade.
    for (auto mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) icon.addPixmap(picture, mode);
    return icon;
}
