// Sets up a tree view to show the result tree.
#pragma once

class QTreeView;
class TResultTreeModel;
class TzbxGraphics;

// Read-only, whole-row selection, 19 pixels per level, uniform row heights, no
// header; rows painted by a TLogItemDelegate; every opening of a node runs the
// model's Expand. A right button press does not move the selection, so a
// context menu acts on the row selected before it. Model and Graphics must
// outlive View.
void SetupResultTreeView(QTreeView& View, TResultTreeModel& Model, const TzbxGraphics& Graphics);
