// What the main window's panels share: the room between their rows and
// columns, and the makers of their spin edits, weight pictures and check boxes.
#pragma once

#include <QSize>
#include <QString>

class QCheckBox;
class QSpinBox;
class QWidget;
class TPictureBox;

// The room around the window's content and between its columns and rows, in
// the window's units: the toolkit's classic compact spacing.
constexpr int WindowMargin = 8;
constexpr int ColumnGap = 6;
constexpr int RowGap = 3;

// A spin edit without bounds, as wide as a typical number, named Name for
// screen readers and explained by Hint.
QSpinBox* MakeSpinEdit(QWidget* Parent, const QString& Name, const QString& Hint);
// A weight's picture.
TPictureBox* MakeIcon(QWidget* Parent);
// A check box; an empty Hint gives none.
QCheckBox* MakeCheckBox(QWidget* Parent, const QString& Caption, const QString& Hint, bool Checked);
