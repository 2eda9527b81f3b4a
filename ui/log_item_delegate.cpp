/*
 * Draws the rows of the result tree. The base delegate paints every row first; a row whose node
 * has a record then gets its text area filled over and the record drawn there by the graphics
 * object. Row height is settled separately, in the size hint.
 */
#include "ui/log_item_delegate.h"

#include "graphics/graphics.h"
#include "ui/result_tree_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include <algorithm>

TLogItemDelegate::TLogItemDelegate(const TResultTreeModel& Model, const TzbxGraphics& Graphics,
                                   QObject* Parent)
    : QStyledItemDelegate(Parent), FModel(Model), FGraphics(Graphics) {}

void TLogItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                             const QModelIndex& Index) const {
    // The view's own painting first; placeholders stop there.
    QStyledItemDelegate::paint(Painter, Option, Index);
    auto R = FModel.Tree().Record(FModel.NodeOf(Index));
    if (!R) return;
    // The view paints into its viewport, whose width is the client width.
    QStyleOptionViewItem opt = Option;
    // Fills in the index's own text, icon and font, which the style needs to work out where the
    // text begins.
    initStyleOption(&opt, Index);
    const QWidget* widget = Option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Only the left edge, top and height of this rectangle are kept, so the row starts where plain
    // text would.
    QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const auto* view = qobject_cast<const QAbstractItemView*>(widget);
    // QRect's right edge is inclusive: a viewport 300 pixels wide gives 299. Without a view the
    // item's own right edge serves.
    rect.setRight(view ? view->viewport()->width() - 1 : Option.rect.right());
    // Sky blue when selected, the view's background otherwise; the row on top.
    const QColor color = (Option.state & QStyle::State_Selected)
                             ? SelectedRowColor
                             : Option.palette.color(QPalette::Base);
    // The view goes on using this painter for other rows, so brush, pen and font must be put back.
    Painter->save();
    // Covers the text the base class has already painted, which would otherwise show through the
    // record.
    Painter->fillRect(rect, color);
    Painter->setBrush(color);
    Painter->setPen(Option.palette.color(QPalette::Text));
    Painter->setFont(Option.font);
    FGraphics.DrawLogItem(*Painter, rect, *R);
    Painter->restore();
}

QSize TLogItemDelegate::sizeHint(const QStyleOptionViewItem& Option,
                                 const QModelIndex& Index) const {
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    // RowHeight is a minimum: a taller hint, as from a large font, is kept.
    size.setHeight(std::max(size.height(), RowHeight));
    return size;
}
