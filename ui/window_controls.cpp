#include "ui/window_controls.h"

#include "ui/picture_box.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace {

// The weights' pictures.
constexpr QSize WeightIconSize(20, 16);
// The widest number a spin edit is made wide enough for; a longer one
// scrolls inside the box.
constexpr const char* WidestTypicalNumber = "-9999";

// A spin edit without bounds that asks only for the room of a typical number,
// not of the widest 32-bit one.
class TNumberEdit : public QSpinBox {
public:
    explicit TNumberEdit(QWidget* Parent) : QSpinBox(Parent) {
        setRange(INT_MIN, INT_MAX); // no bounds
        setSingleStep(1);
    }
    QSize sizeHint() const override { return Narrowed(QSpinBox::sizeHint()); }
    QSize minimumSizeHint() const override { return Narrowed(QSpinBox::minimumSizeHint()); }

private:
    QSize Narrowed(QSize Hint) const {
        const QFontMetrics metrics(font());
        const int range = std::max(metrics.horizontalAdvance(textFromValue(minimum())),
                                   metrics.horizontalAdvance(textFromValue(maximum())));
        const int typical = metrics.horizontalAdvance(QLatin1String(WidestTypicalNumber));
        Hint.setWidth(Hint.width() - std::max(0, range - typical));
        return Hint;
    }
};

} // namespace

QSpinBox* MakeSpinEdit(QWidget* Parent, const QString& Name, const QString& Hint) {
    auto* edit = new TNumberEdit(Parent);
    edit->setAccessibleName(Name);
    edit->setToolTip(Hint);
    return edit;
}

TPictureBox* MakeIcon(QWidget* Parent) {
    auto* icon = new TPictureBox(Parent);
    icon->setFixedSize(WeightIconSize);
    return icon;
}

QCheckBox* MakeCheckBox(QWidget* Parent, const QString& Caption, const QString& Hint,
                        bool Checked) {
    auto* box = new QCheckBox(Caption, Parent);
    if (!Hint.isEmpty()) box->setToolTip(Hint);
    box->setChecked(Checked);
    return box;
}
