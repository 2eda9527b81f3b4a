// The main window's controls, named as on the form: the window makes them,
// lays them out and connects them; its handlers and the tests reach them
// through this one struct. The widgets are the window's children and go with
// it; the pointers here own nothing.
#pragma once

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTreeView;
class TButtonGroup;
class TPictureBox;

struct TFormMainControls {
    // The board picture and the markers of the selected move's cells over it.
    TPictureBox* Image = nullptr;
    TPictureBox* ImageP1 = nullptr;
    TPictureBox* ImageP2 = nullptr;
    QPushButton* ButtonRecog = nullptr;
    // The counters strip under the capture button.
    TPictureBox* ImageCurrent = nullptr;
    QCheckBox* EditNewCapture = nullptr;
    QTreeView* TreeView = nullptr;
    QLabel* Label3 = nullptr;
    TButtonGroup* ButtonCombos = nullptr;
    QLabel* Label2 = nullptr;
    TButtonGroup* ButtonSpells = nullptr;
    QLabel* LabelPoints = nullptr;
    TPictureBox *ImageRed = nullptr, *ImageBlue = nullptr, *ImageGreen = nullptr,
                *ImageSkull = nullptr, *ImageTurn = nullptr;
    QSpinBox *EditRed = nullptr, *EditBlue = nullptr, *EditGreen = nullptr, *EditSkull = nullptr,
             *EditTurn = nullptr, *EditLevel = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* ButtonSave = nullptr;
    QCheckBox* EditAlwaysOnTop = nullptr;
    QCheckBox* CheckBoxDebug = nullptr;
    // "Следить за игрой": bound to the watch setting (form_main_watch.cpp).
    QCheckBox* EditWatch = nullptr;
    // "Показывать ход на поле игры": the selected move framed on the game's
    // own board.
    QCheckBox* EditGameHint = nullptr;
    // The window's language: "Русский", "Английский", "Как в системе".
    QLabel* LabelLanguage = nullptr;
    QComboBox* EditLanguage = nullptr;
    // One line under the settings: the search's progress or its end.
    QLabel* LabelStatus = nullptr;
    // The note under the tree on the last capture: why its grab failed, that
    // no board was seen, where the board was found, or that it was still
    // moving. Hidden while there is nothing to say.
    QLabel* LabelCaptureNote = nullptr;
    // The result tree's context menu and its replay item.
    QMenu* PopupMenuCombo = nullptr;
    QAction* ButtonShowCombo = nullptr;
    // The cell menu; its last item teaches the recogniser from the last capture.
    QMenu* PopupMenu = nullptr;
    QAction* ButtonTeach = nullptr;
};
