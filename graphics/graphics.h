// The pictures of the data folder and the three drawing operations built on
// them: the board picture, the counters strip and one result row.
#pragma once

#include "engine/log_item.h"
#include "graphics/board_geometry.h"
#include "graphics/data_picture.h"
#include "graphics/mask_set.h"
#include "settings/load_problem.h"
#include "settings/paths.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QFontMetrics;
class QPainter;
class TzbxOptions;

// Result rows: the extra-turn mark's slot and the score column.
constexpr int RowTurnWidth = 23;
constexpr int RowScoreColumn = 170;

// One laid-out element of a row: a picture or a text at pen offset Pen.
// Exactly one of Picture (non-null) and Text is used.
struct TRowPiece {
    int Pen = 0;
    const QImage* Picture = nullptr;
    QString Text;
};
using TRowLayout = std::vector<TRowPiece>;

// Owns every picture. An absent picture (not loaded, or after a failed load) is
// a null QImage of width 0: it draws nothing and takes no width in a row.
// After loading, PNG and JPEG pictures are Format_ARGB32_Premultiplied and the
// masks Format_RGB32, whatever their files held.
struct TPictureFile;

class TzbxGraphics {
public:
    using TLoadErrorHandler = std::function<void(const std::string& Message)>;

    // Loads nothing: every picture absent. Tests fill the fields by hand.
    TzbxGraphics() = default;
    // Loads the pictures of DataDir or Paths (see LoadImages); a failure is
    // reported through OnLoadError, when bound, and never thrown.
    explicit TzbxGraphics(const std::string& DataDir, const TLoadErrorHandler& OnLoadError = {});
    explicit TzbxGraphics(const TDataPaths& Paths, const TLoadErrorHandler& OnLoadError = {});

    // FDataDir := the shipped folder of Paths; then the 34 pictures in load
    // order, each the user's file of Paths when there is one (a taught mask),
    // the shipped one otherwise. DataDir stands for DataPaths(DataDir).
    // The first failure stops: it and every later picture stay absent, earlier
    // ones stay loaded. Returns false and sets Error to
    // "Ошибка загрузки изображений: Cannot load <path>: <reason>" on failure.
    // A broken file of the user's own (a taught mask) does not stop the
    // loading: the shipped file takes its place, and LoadProblems tells it.
    bool LoadImages(const TDataPaths& Paths, std::string& Error);
    bool LoadImages(const std::string& DataDir, std::string& Error);

    // What a broken file of the user's own does to LoadPictures.
    enum TBrokenUserFile : uint8_t { bfStop, bfUseShipped };
    using TPictureFilter = std::function<bool(const TPictureFile& File)>;
    // Loads the pictures Needed accepts (all when unbound), in load order, each
    // checked as its role needs (see ReadDataPicture); the others stay as they
    // are. The first failure stops, with Error "<path>: <reason>".
    bool LoadPictures(const TDataPaths& Paths, const TPictureFilter& Needed,
                      TBrokenUserFile OnBrokenUserFile, std::string& Error);
    // The user's files that could not be loaded and were replaced by the
    // shipped ones, one message each.
    std::vector<TLoadProblem> LoadProblems;

    // The board picture at the painter's origin: background, then each cell's
    // picture and its x3/x5 overlay at the bottom right.
    void DrawBoard(QPainter& Canvas, const TBoardCells& Cells) const;
    // Marks the Cells of a board picture that were not read: each framed and
    // dimmed, with a question mark.
    void DrawUnreadMarks(QPainter& Canvas, const TCellSet& Cells) const;
    // Fills Rect with the painter's brush, then the kind counts with their icons.
    void DrawCounters(QPainter& Canvas, const QRect& Rect, const TBoardCells& Cells) const;
    // One result row at Rect's top-left corner; not clipped to Rect.
    void DrawLogItem(QPainter& Canvas, const QRect& Rect, const TLogItem& Item) const;

    // The small picture of a move kind's rows and buttons.
    const QImage& KindIcon(TMoveKind Kind) const;

    // The layouts the two row operations draw; Metrics measures text widths.
    TRowLayout LayoutCounters(const TBoardCells& Cells, const QFontMetrics& Metrics) const;
    TRowLayout LayoutLogItem(const TLogItem& Item, const QFontMetrics& Metrics) const;

    std::string FDataDir;
    const TzbxOptions* FOptions = nullptr; // not owned; read by DrawLogItem
    QImage FBackground;
    QImage FMaskGemRed, FMaskGemGreen, FMaskGemBlue, FMaskSkull;
    QImage FMaskX3, FMaskX5;
    // The masks that read a board found at another size (see TMaskUse).
    QImage FFoundMaskGemRed, FFoundMaskGemGreen, FFoundMaskGemBlue, FFoundMaskSkull;
    QImage FFoundMaskX3, FFoundMaskX5;
    QImage FGemRed, FGemGreen, FGemBlue, FSkull;
    QImage FAim;
    QImage FX3, FX5;
    QImage FSmallRed, FSmallGreen, FSmallBlue, FSmallSkull, FSmallTurn;
    QImage FSeparator;
    QImage FSmallExchange, FSmallVlast, FSmallHaos, FSmallDetonation, FSmallShift, FSmallAlternate,
        FSmallBlood, FSmallRitual;
};

// The data folder's pictures in load order, with the format each file must hold
// ("JPEG", "PNG" or "BMP": checked against the content, not the name) and
// the role that fixes its size.
struct TPictureFile {
    const char* FileName;
    const char* Format;
    QImage TzbxGraphics::*Field;
    TPictureRole Role;
};
constexpr int PictureFileCount = 34;
extern const std::array<TPictureFile, PictureFileCount> PictureFiles;

// The pictures field and data-folder file name of each mask of a set, and the
// six of a set as a mask set.
QImage TzbxGraphics::*MaskField(int Mask, TMaskUse Use = muStrict);
const char* MaskFileName(int Mask, TMaskUse Use = muStrict);
TMaskSet MasksOf(const TzbxGraphics& Graphics, TMaskUse Use = muStrict);

// Whether DrawBoard draws with File's picture.
bool DrawnOnBoard(const TPictureFile& File);

// Draws Picture with its top-left corner at (X, Y); an absent picture draws nothing.
void DrawPicture(QPainter& Canvas, int X, int Y, const QImage& Picture);
// Draws Layout at Rect's top edge, each piece at Rect.left() + Pen. Text goes in
// the painter's font and pen colour over a cell filled with its brush.
void DrawRow(QPainter& Canvas, const QRect& Rect, const TRowLayout& Layout);
