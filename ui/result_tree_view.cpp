/*
 * Joins a tree view to the model and delegate and fixes how the user can operate it. The delegate
 * and the event filter are children of the view and are deleted with it; the model stays the
 * caller's.
 */
#include "ui/result_tree_view.h"

#include "ui/log_item_delegate.h"
#include "ui/result_tree_model.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>

namespace {

// Swallows right button presses and releases on the view's viewport; the
// context menu event that follows is left alone.
class TRightPressFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type type = Event->type();
        // A quick second press arrives as a double click instead of a press, so it has to be
        // caught too.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick)
            if (static_cast<QMouseEvent*>(Event)->button() == Qt::RightButton) return true;
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

void SetupResultTreeView(QTreeView& View, TResultTreeModel& Model, const TzbxGraphics& Graphics) {
    View.setModel(&Model);
    View.setItemDelegate(new TLogItemDelegate(Model, Graphics, &View));
    View.setEditTriggers(QAbstractItemView::NoEditTriggers);
    View.setSelectionMode(QAbstractItemView::SingleSelection);
    View.setSelectionBehavior(QAbstractItemView::SelectRows);
    View.setIndentation(19);
    // Lets the view measure one row and use that height for the rest, which matters with a very
    // large tree.
    View.setUniformRowHeights(true);
    View.setHeaderHidden(true);
    View.setAnimated(false);
    // Installed on the viewport because mouse events over the rows are delivered there, not to the
    // view itself.
    View.viewport()->installEventFilter(new TRightPressFilter(&View));
    QObject::connect(&View, &QTreeView::expanded, &Model,
                     [&Model](const QModelIndex& Index) { Model.Expand(Index); });
}
