// A row of five 24 x 24 borderless buttons showing pictures of the window's
// image list. Each button carries the image index it shows; the owner decides
// on a click what the button switches and which picture it shows next.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QToolButton;
class TImageList;

class TButtonGroup : public QWidget {
public:
    static constexpr int ButtonCount = 5;
    static constexpr int ButtonSize = 24;

    TButtonGroup(const TImageList& Images, QWidget* Parent = nullptr);

    // Index is the clicked button's position, 0 to 4.
    std::function<void(int Index)> OnButtonClicked;

    void SetCaption(int Index, const QString& Caption);
    QString Caption(int Index) const;
    void SetHint(int Index, const QString& Hint);
    void SetImageIndex(int Index, int ImageIndex);
    int ImageIndex(int Index) const { return FImageIndex[Index]; }
    QToolButton* Button(int Index) const { return FButtons[Index]; }

private:
    const TImageList& FImages;
    std::array<QToolButton*, ButtonCount> FButtons{};
    std::array<int, ButtonCount> FImageIndex{};
};
