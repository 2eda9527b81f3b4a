// Paints the rows of the result tree: a result row is drawn over the view's
// own painting as the record's icons, numbers and score; placeholders keep
// the view's painting.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class TResultTreeModel;
class TzbxGraphics;

// The background of the selected result row.
inline const QColor SelectedRowColor(166, 202, 240);

class TLogItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Both must outlive the delegate.
    TLogItemDelegate(const TResultTreeModel& Model, const TzbxGraphics& Graphics,
                     QObject* Parent = nullptr);

    // 1. The view's own painting; placeholders stop here.
    // 2. The row's rectangle: from the text's left edge to the view's right edge.
    // 3. Fill it sky blue when selected, with the view's background otherwise.
    // 4. The record's row on top, in the view's font, numbers on the row's colour.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    // At least RowHeight high: the icons are 16 pixels.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

    static constexpr int RowHeight = 18;

private:
    const TResultTreeModel& FModel;
    const TzbxGraphics& FGraphics;
};
