#include "ui/button_group.h"

#include "ui/image_list.h"

#include <QToolButton>

TButtonGroup::TButtonGroup(const TImageList& Images, QWidget* Parent)
    : QWidget(Parent), FImages(Images) {
    setFixedSize(ButtonCount * ButtonSize + 3, ButtonSize);
    setFocusPolicy(Qt::TabFocus);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(16, 16));
        button->setGeometry(i * ButtonSize, 0, ButtonSize, ButtonSize);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, i] {
            if (OnButtonClicked) OnButtonClicked(i);
        });
        FButtons[i] = button;
        SetCaption(i, QString::number(i));
        SetImageIndex(i, 0);
    }
}

// The caption only names the set element; like the toolkit's icon-only
// buttons it is not shown.
void TButtonGroup::SetCaption(int Index, const QString& Caption) {
    FButtons[Index]->setText(Caption);
}

QString TButtonGroup::Caption(int Index) const {
    return FButtons[Index]->text();
}

// The hint names the element, for a screen reader too: the caption is a number.
void TButtonGroup::SetHint(int Index, const QString& Hint) {
    FButtons[Index]->setToolTip(Hint);
    FButtons[Index]->setAccessibleName(Hint);
}

void TButtonGroup::SetImageIndex(int Index, int ImageIndex) {
    FImageIndex[Index] = ImageIndex;
    FButtons[Index]->setIcon(FImages.Icon(ImageIndex));
}
