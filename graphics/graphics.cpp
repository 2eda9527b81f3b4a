/*
 * Loads the pictures of the data folder and paints the board, its counters and the result rows
 * with them. One table ties each file to its format, role and picture field through a member
 * pointer; loading walks it, and the icon and mask name lookups search it. Rows take two steps: a
 * layout gives each picture or text its offset from the row's start, then DrawRow paints the
 * pieces at a place on the canvas. Layouts point at pictures held by the object, so it must
 * outlive them. A picture that failed to load is null and draws nothing.
 */
#include "graphics/graphics.h"

#include "graphics/data_picture.h"

#include "engine/move_kinds.h"
#include "settings/options.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// An unread cell: dimmed so that it does not pass for an empty one, framed
// and marked in a colour that no gem shows.
const QColor UnreadMarkShade(0, 0, 0, 150);
const QColor UnreadMarkColour(255, 160, 0);
constexpr int UnreadMarkPen = 3;
// Pixels, not points, so that the mark keeps its proportion to the 51-pixel cell whatever the
// screen's resolution.
constexpr int UnreadMarkFontPixels = 30;

} // namespace

// Loading follows this order, so the first bad file listed here is the one an error names.
// KindIcon matches these names against those of the move kinds, so a spell's icon renamed only
// here would no longer be found.
const std::array<TPictureFile, PictureFileCount> PictureFiles = {{
    {"field.jpg", "JPEG", &TzbxGraphics::FBackground, prBackground},
    {"gem_red.png", "PNG", &TzbxGraphics::FGemRed, prCell},
    {"gem_blue.png", "PNG", &TzbxGraphics::FGemBlue, prCell},
    {"gem_green.png", "PNG", &TzbxGraphics::FGemGreen, prCell},
    {"skull.png", "PNG", &TzbxGraphics::FSkull, prCell},
    {"gem_red_small.png", "PNG", &TzbxGraphics::FSmallRed, prIcon},
    {"gem_blue_small.png", "PNG", &TzbxGraphics::FSmallBlue, prIcon},
    {"gem_green_small.png", "PNG", &TzbxGraphics::FSmallGreen, prIcon},
    {"skull_small.png", "PNG", &TzbxGraphics::FSmallSkull, prIcon},
    {"turn_small.png", "PNG", &TzbxGraphics::FSmallTurn, prTurnIcon},
    {"Aim.png", "PNG", &TzbxGraphics::FAim, prCell},
    {"x3.png", "PNG", &TzbxGraphics::FX3, prOverlay},
    {"x5.png", "PNG", &TzbxGraphics::FX5, prOverlay},
    {"mask_x3.bmp", "BMP", &TzbxGraphics::FMaskX3, prMask},
    {"mask_x5.bmp", "BMP", &TzbxGraphics::FMaskX5, prMask},
    {"mask_gem_red.bmp", "BMP", &TzbxGraphics::FMaskGemRed, prMask},
    {"mask_gem_blue.bmp", "BMP", &TzbxGraphics::FMaskGemBlue, prMask},
    {"mask_gem_green.bmp", "BMP", &TzbxGraphics::FMaskGemGreen, prMask},
    {"mask_skull.bmp", "BMP", &TzbxGraphics::FMaskSkull, prMask},
    {"spell_vlast_small.png", "PNG", &TzbxGraphics::FSmallVlast, prIcon},
    {"spell_haos_small.png", "PNG", &TzbxGraphics::FSmallHaos, prIcon},
    {"spell_detonation_small.png", "PNG", &TzbxGraphics::FSmallDetonation, prIcon},
    {"combo_exchange_small.png", "PNG", &TzbxGraphics::FSmallExchange, prIcon},
    {"spell_shift_small.png", "PNG", &TzbxGraphics::FSmallShift, prIcon},
    {"separator.png", "PNG", &TzbxGraphics::FSeparator, prIcon},
    {"spell_alternate_small.png", "PNG", &TzbxGraphics::FSmallAlternate, prIcon},
    {"spell_ritual_small.png", "PNG", &TzbxGraphics::FSmallRitual, prIcon},
    {"spell_blood_small.png", "PNG", &TzbxGraphics::FSmallBlood, prIcon},
    {"found_mask_x3.bmp", "BMP", &TzbxGraphics::FFoundMaskX3, prFoundMask},
    {"found_mask_x5.bmp", "BMP", &TzbxGraphics::FFoundMaskX5, prFoundMask},
    {"found_mask_gem_red.bmp", "BMP", &TzbxGraphics::FFoundMaskGemRed, prFoundMask},
    {"found_mask_gem_blue.bmp", "BMP", &TzbxGraphics::FFoundMaskGemBlue, prFoundMask},
    {"found_mask_gem_green.bmp", "BMP", &TzbxGraphics::FFoundMaskGemGreen, prFoundMask},
    {"found_mask_skull.bmp", "BMP", &TzbxGraphics::FFoundMaskSkull, prFoundMask},
}};

namespace {

// Indexed by mask number: red, blue, green, skull, x3, x5. PictureFiles lists x3 and x5 first, so
// a mask number is no offset into that table. FoundMaskFields must keep this same order, because
// MaskField uses one number for both.
constexpr QImage TzbxGraphics::*MaskFields[MaskCount] = {
    &TzbxGraphics::FMaskGemRed, &TzbxGraphics::FMaskGemBlue, &TzbxGraphics::FMaskGemGreen,
    &TzbxGraphics::FMaskSkull,  &TzbxGraphics::FMaskX3,      &TzbxGraphics::FMaskX5,
};
constexpr QImage TzbxGraphics::*FoundMaskFields[MaskCount] = {
    &TzbxGraphics::FFoundMaskGemRed,   &TzbxGraphics::FFoundMaskGemBlue,
    &TzbxGraphics::FFoundMaskGemGreen, &TzbxGraphics::FFoundMaskSkull,
    &TzbxGraphics::FFoundMaskX3,       &TzbxGraphics::FFoundMaskX5,
};

// A field that stands in no entry gives an empty name, not null.
const char* FileNameOf(QImage TzbxGraphics::*Field) {
    for (const TPictureFile& file : PictureFiles)
        if (file.Field == Field) return file.FileName;
    return "";
}

// Only marked for translation here; LoadImages translates it when a load fails, and must use the
// same context name to find it.
const char* const LoadErrorPrefix =
    QT_TRANSLATE_NOOP("TzbxGraphics", "Ошибка загрузки изображений: ");

// The pen of a row: pictures and texts placed one after another from offset 0.
class TRowPen {
public:
    // Keeps a reference, so the metrics must outlive the pen.
    explicit TRowPen(const QFontMetrics& Metrics) : FMetrics(Metrics) {}

    // Picture at the pen; an absent picture takes no width.
    void Picture(const QImage& Image) {
        // Stores the picture's address, not a copy: pass pictures that outlive the layout, never a
        // temporary.
        if (!Image.isNull()) FLayout.push_back({FPen, &Image, {}});
        FPen += Image.width();
    }
    void Text(const QString& Value) {
        FLayout.push_back({FPen, nullptr, Value});
        FPen += FMetrics.horizontalAdvance(Value);
    }
    void Count(int Value) { Text(QString::number(Value)); }
    // Text, picture and gap: the shape of every counter of a row.
    void Counter(int Value, const QImage& Icon, int Gap) {
        Count(Value);
        Picture(Icon);
        Skip(Gap);
    }
    void Skip(int Pixels) { FPen += Pixels; }
    void MoveTo(int Pen) { FPen = Pen; }
    int Pen() const { return FPen; }
    // Moves the pieces out, so this is the last call on a pen.
    TRowLayout Take() { return std::move(FLayout); }

private:
    const QFontMetrics& FMetrics;
    int FPen = 0;
    TRowLayout FLayout;
};

} // namespace

TzbxGraphics::TzbxGraphics(const std::string& DataDir, const TLoadErrorHandler& OnLoadError)
    : TzbxGraphics(DataPaths(DataDir), OnLoadError) {}

// A failed load still gives a usable object with some pictures null; without a handler the error
// text is dropped.
TzbxGraphics::TzbxGraphics(const TDataPaths& Paths, const TLoadErrorHandler& OnLoadError) {
    std::string error;
    if (!LoadImages(Paths, error) && OnLoadError) OnLoadError(error);
}

bool TzbxGraphics::LoadImages(const std::string& DataDir, std::string& Error) {
    return LoadImages(DataPaths(DataDir), Error);
}

bool TzbxGraphics::LoadImages(const TDataPaths& Paths, std::string& Error) {
    FDataDir = Paths.Shipped;
    // Loading stops at the first failure, so without this a failed reload would mix new pictures
    // with those of the former folder.
    for (const TPictureFile& file : PictureFiles) this->*file.Field = QImage();
    LoadProblems.clear();
    if (LoadPictures(Paths, {}, bfUseShipped, Error)) return true;
    Error = (QCoreApplication::translate("TzbxGraphics", LoadErrorPrefix) +
             QString::fromStdString("Cannot load " + Error))
                .toStdString();
    return false;
}

// Reads the pictures Needed accepts, or the whole table when Needed is empty, straight into their
// fields; a picture it rejects keeps what it held. On failure the pictures read before stay in
// place, the failing field is null and the rest are not tried.
bool TzbxGraphics::LoadPictures(const TDataPaths& Paths, const TPictureFilter& Needed,
                                TBrokenUserFile OnBrokenUserFile, std::string& Error) {
    for (const TPictureFile& file : PictureFiles) {
        if (Needed && !Needed(file)) continue;
        const std::string path = Paths.ReadPath(file.FileName);
        std::string reason;
        if (ReadDataPicture(path, file.Format, file.Role, this->*file.Field, reason)) continue;
        const std::string shipped = Paths.ShippedPath(file.FileName);
        // The fallback needs a second file: when ReadPath already gave the shipped path, the
        // failure is final. The problem is recorded before the retry, while reason still speaks of
        // the first file, and stays listed even if the shipped file fails too.
        if (OnBrokenUserFile == bfUseShipped && path != shipped) {
            LoadProblems.push_back({.Kind = TLoadProblemKind::FileReplaced,
                                    .Path = path,
                                    .Detail = reason,
                                    .Replacement = shipped});
            if (ReadDataPicture(shipped, file.Format, file.Role, this->*file.Field, reason))
                continue;
            Error = shipped + ": " + reason;
            return false;
        }
        Error = path + ": " + reason;
        return false;
    }
    Error.clear();
    return true;
}

void DrawPicture(QPainter& Canvas, int X, int Y, const QImage& Picture) {
    if (!Picture.isNull()) Canvas.drawImage(X, Y, Picture);
}

// The canvas must have the font the layout was measured with, or the pieces overlap or drift
// apart. Only the left and top of Rect are used, so a long row is not cut at its right edge.
void DrawRow(QPainter& Canvas, const QRect& Rect, const TRowLayout& Layout) {
    const QFontMetrics metrics = Canvas.fontMetrics();
    for (const TRowPiece& piece : Layout) {
        const int x = Rect.left() + piece.Pen;
        if (piece.Picture) {
            DrawPicture(Canvas, x, Rect.top(), *piece.Picture);
            continue;
        }
        const QRect cell(x, Rect.top(), metrics.horizontalAdvance(piece.Text), metrics.height());
        Canvas.fillRect(cell, Canvas.brush());
        // drawText takes the baseline, so the ascent is added to put the top of the text at the
        // top of the row.
        Canvas.drawText(x, Rect.top() + metrics.ascent(), piece.Text);
    }
}

// Must name the same pictures as DrawBoard. The role cannot decide this, because the move marker
// shares prCell with the gems but is not drawn there.
bool DrawnOnBoard(const TPictureFile& File) {
    static constexpr QImage TzbxGraphics::*Drawn[] = {
        &TzbxGraphics::FBackground, &TzbxGraphics::FGemRed, &TzbxGraphics::FGemBlue,
        &TzbxGraphics::FGemGreen,   &TzbxGraphics::FSkull,  &TzbxGraphics::FX3,
        &TzbxGraphics::FX5,
    };
    return std::find(std::begin(Drawn), std::end(Drawn), File.Field) != std::end(Drawn);
}

void TzbxGraphics::DrawBoard(QPainter& Canvas, const TBoardCells& Cells) const {
    DrawPicture(Canvas, 0, 0, FBackground);
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const TCell cell = Cells[CellIndex(c, r)];
            const QImage* picture = nullptr;
            switch (cell.Kind) {
            case gkRed:
                picture = &FGemRed;
                break;
            case gkBlue:
                picture = &FGemBlue;
                break;
            case gkGreen:
                picture = &FGemGreen;
                break;
            case gkSkull:
                picture = &FSkull;
                break;
            default:
                continue; // an empty cell draws no overlay either
            }
            DrawPicture(Canvas, CellLeft(c), CellTop(r), *picture);
            const QImage* overlay = cell.Count == 3 ? &FX3 : cell.Count == 5 ? &FX5 : nullptr;
            if (!overlay) continue;
            // Square overlay: its width fixes the offset on both axes.
            const int inset = CellPitch + 2 - overlay->width();
            // The badge ends flush with the lower right corner of the cell's picture. In column 1
            // a badge 20 pixels wide has an inset of 54 + 2 - 20 = 36, so it covers x from 36 up
            // to 56, and the 51-pixel picture starting at 5 ends at 56 too.
            DrawPicture(Canvas, CellLeft(c) - BoardMargin + inset, CellTop(r) - BoardMargin + inset,
                        *overlay);
        }
}

// Tallies cells, not their counts: a gem cell with a count of 3 adds one.
TRowLayout TzbxGraphics::LayoutCounters(const TBoardCells& Cells,
                                        const QFontMetrics& Metrics) const {
    int counts[5] = {}; // indexed by TGemKind
    // The check keeps a kind past gkSkull from writing outside the array.
    for (const TCell& cell : Cells)
        if (cell.Kind <= gkSkull) ++counts[cell.Kind];
    // Sets the order on screen. A zero tally is left out and the next one moves up, so the
    // counters have no fixed columns.
    const std::pair<int, const QImage*> order[] = {{counts[gkRed], &FSmallRed},
                                                   {counts[gkBlue], &FSmallBlue},
                                                   {counts[gkGreen], &FSmallGreen},
                                                   {counts[gkSkull], &FSmallSkull},
                                                   {counts[gkEmpty], &FSmallHaos}};
    TRowPen pen(Metrics);
    for (const auto& [count, icon] : order)
        if (count != 0) pen.Counter(count, *icon, 1);
    return pen.Take();
}

void TzbxGraphics::DrawUnreadMarks(QPainter& Canvas, const TCellSet& Cells) const {
    if (Cells.none()) return;
    // Font, pen, brush and render hint change below; DrawRow fills with the canvas's brush, so a
    // change left behind would spoil later rows.
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing);
    QFont font = Canvas.font();
    font.setBold(true);
    font.setPixelSize(UnreadMarkFontPixels);
    Canvas.setFont(font);
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            if (!Cells.test(size_t(CellIndex(c, r)))) continue;
            const QRectF cell(CellLeft(c), CellTop(r), CellPictureSize, CellPictureSize);
            Canvas.fillRect(cell, UnreadMarkShade);
            Canvas.setPen(QPen(UnreadMarkColour, UnreadMarkPen));
            // drawRect fills with the current brush, which would hide the shaded cell.
            Canvas.setBrush(Qt::NoBrush);
            // A stroke lies half on each side of its line, so half the pen's width keeps the frame
            // inside the cell: in column 1 the left line runs at 5 + 1.5 = 6.5 and covers 5 to 8.
            const double inset = UnreadMarkPen / 2.0;
            Canvas.drawRect(cell.adjusted(inset, inset, -inset, -inset));
            Canvas.drawText(cell, Qt::AlignCenter, QStringLiteral("?"));
        }
    Canvas.restore();
}

void TzbxGraphics::DrawCounters(QPainter& Canvas, const QRect& Rect,
                                const TBoardCells& Cells) const {
    // DrawRow fills only behind texts, so the whole strip is cleared first; otherwise the end of a
    // longer former row would remain.
    Canvas.fillRect(Rect, Canvas.brush());
    DrawRow(Canvas, Rect, LayoutCounters(Cells, Canvas.fontMetrics()));
}

TRowLayout TzbxGraphics::LayoutLogItem(const TLogItem& Item, const QFontMetrics& Metrics) const {
    // Without options the display set is 0, and the two counters that compare with a limit test
    // FOptions before reading it.
    const TShowItems display = FOptions ? FOptions->Display : 0;
    const auto shows = [display](TShowItem Show) { return HasShowItem(display, Show); };
    TRowPen pen(Metrics);
    // The red, blue and green tallies of a part, each only when not zero.
    const auto gems = [&](const TGains& Gains) {
        if (!shows(siGems)) return;
        if (Gains.Red) pen.Counter(Gains.Red, FSmallRed, 3);
        if (Gains.Blue) pen.Counter(Gains.Blue, FSmallBlue, 3);
        if (Gains.Green) pen.Counter(Gains.Green, FSmallGreen, 6);
    };

    // The extra-turn mark in its own slot.
    if (Item.Gains.ExtraTurn) pen.Picture(FSmallTurn);
    // The role of the turn mark allows at most RowTurnWidth pixels, so it fits the slot, and rows
    // with and without it start their next part at the same place.
    pen.MoveTo(RowTurnWidth);

    // Spell part. The two skull spells always show their skull tally.
    const TMoveKindInfo& kind = MoveKindInfo(Item.MoveKind);
    if (kind.Spell) {
        pen.Picture(KindIcon(Item.MoveKind));
        pen.Skip(3);
        gems(Item.SpellGains);
        if (Item.SpellGains.Skulls && (kind.SkullSpell || shows(siSkulls)))
            pen.Counter(Item.SpellGains.Skulls, FSmallSkull, 0);
        pen.Picture(FSeparator);
    }

    // Cascade part and the optional counters.
    gems(Item.Gains);
    if (shows(siSkulls) && Item.Gains.Skulls) pen.Counter(Item.Gains.Skulls, FSmallSkull, 3);
    if (FOptions && shows(siForm) && Item.Gains.Cascades > FOptions->VlastLimit)
        pen.Counter(Item.Gains.Cascades, FSmallVlast, 3);
    // The limit itself is not enough: with a limit of 5, five empty cells show nothing and six
    // show the counter.
    const int empty = Item.EmptyCount();
    if (FOptions && shows(siEmpty) && empty > FOptions->HaosLimit)
        pen.Counter(empty, FSmallHaos, 3);
    if (shows(siBlood) && Item.RedPrevails()) {
        pen.Picture(FSmallBlood);
        pen.Skip(3);
    }

    // The score column, and the best child's score with the turn's sign.
    if (pen.Pen() < RowScoreColumn) pen.MoveTo(RowScoreColumn);
    // A score of 12 with a best child of 7 reads "12  +7" after an extra turn and "12  -7"
    // otherwise. A row already past the score column gets its score right behind the last piece
    // instead of over it.
    QString score = QString::number(Item.Score);
    if (Item.BestChildScore != 0)
        score += QLatin1String(Item.Gains.ExtraTurn ? "  +" : "  -") +
                 QString::number(Item.BestChildScore);
    pen.Text(score);
    return pen.Take();
}

void TzbxGraphics::DrawLogItem(QPainter& Canvas, const QRect& Rect, const TLogItem& Item) const {
    DrawRow(Canvas, Rect, LayoutLogItem(Item, Canvas.fontMetrics()));
}

const QImage& TzbxGraphics::KindIcon(TMoveKind Kind) const {
    // The picture fields named by the kinds' icon files, looked up once.
    static const auto fields = [] {
        // Starts with null member pointers, so a kind whose icon file matches no entry ends with
        // the absent picture. The names go to strcmp, so IconFile must not be null.
        std::array<QImage TzbxGraphics::*, MoveKindCount> found{};
        for (const TMoveKindInfo& info : MoveKinds)
            for (const TPictureFile& file : PictureFiles)
                if (std::strcmp(file.FileName, info.IconFile) == 0) found[info.Kind] = file.Field;
        return found;
    }();
    // Static, because a reference to it leaves the function.
    static const QImage absent;
    return fields[Kind] ? this->*fields[Kind] : absent;
}

// Mask is not checked and must lie from 0 to MaskCount - 1. A member pointer serves both callers:
// MaskFileName needs no loaded object, and MasksOf applies it to one.
QImage TzbxGraphics::*MaskField(int Mask, TMaskUse Use) {
    return (Use == muFound ? FoundMaskFields : MaskFields)[Mask];
}

const char* MaskFileName(int Mask, TMaskUse Use) {
    return FileNameOf(MaskField(Mask, Use));
}

// QImage copies share their pixels until one changes, so the set is cheap to make, and a later
// reload of Graphics does not alter it. A mask that failed to load is null in the set.
TMaskSet MasksOf(const TzbxGraphics& Graphics, TMaskUse Use) {
    TMaskSet masks;
    for (int m = 0; m < MaskCount; ++m) masks[size_t(m)] = Graphics.*MaskField(m, Use);
    return masks;
}
