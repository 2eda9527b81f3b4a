/*
 * Paints synthetic screens and test patterns, and scales pictures in two ways. One generator,
 * seeded once per picture, is handed by reference through the painting helpers, so adding,
 * removing or reordering a random draw changes everything painted after it. DesktopPicture layers
 * its parts from the wallpaper upwards and shares a list of occupied rectangles, through which
 * tables, grids, icons and pictures avoid one another; windows and photographs ignore that list
 * and may lie under them. PatternPicture fills the whole image with one repeating motif and needs
 * no such list.
 */
#include "tools/desktop/desktop_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using TRandom = std::mt19937;

// Both ends are included, and Low must not exceed High; callers with computed bounds have to
// ensure that themselves.
int Uniform(TRandom& Random, int Low, int High) {
    return std::uniform_int_distribution<int>(Low, High)(Random);
}

// The channels are drawn separately, so Low and High bound the brightness and leave the hue open.
// Callers use separate ranges to keep ink and ground apart.
QColor RandomColor(TRandom& Random, int Low = 0, int High = 255) {
    return QColor(Uniform(Random, Low, High), Uniform(Random, Low, High),
                  Uniform(Random, Low, High));
}

// Places taken by what must stay whole: the board's place, grids, pictures.
using TTaken = std::vector<QRect>;

// A rectangle of the given size somewhere on Area, off every taken place (a
// few tries; empty when there is no room), then taken itself.
QRect FreeSpot(TRandom& Random, QRect Area, int Width, int Height, TTaken& Taken) {
    // Besides reporting that nothing fits, this keeps the upper bounds below from falling under
    // the lower ones.
    if (Width > Area.width() || Height > Area.height()) return {};
    for (int attempt = 0; attempt < 40; ++attempt) {
        // QRect::right() is the last pixel inside, hence the + 1: on an Area spanning 0..99, a
        // Width of 30 allows left edges 0..70, and 70 covers 70..99.
        const QRect spot(Uniform(Random, Area.left(), Area.right() - Width + 1),
                         Uniform(Random, Area.top(), Area.bottom() - Height + 1), Width, Height);
        // The number of tries, and so of random draws, depends on what is taken. The same seed
        // with another Keep can therefore give a different picture from here on.
        if (std::none_of(Taken.begin(), Taken.end(),
                         [&](const QRect& T) { return spot.intersects(T); })) {
            Taken.push_back(spot);
            return spot;
        }
    }
    // Forty misses do not prove there is no room, only that it is scarce. Callers leave the item
    // out.
    return {};
}

void Wallpaper(QPainter& P, QRect Area, TRandom& Random) {
    QLinearGradient ground(Area.topLeft(), Area.bottomRight());
    ground.setColorAt(0, RandomColor(Random, 10, 120));
    ground.setColorAt(1, RandomColor(Random, 10, 120));
    P.fillRect(Area, ground);
}

// Lines of made-up glyphs, a few strokes each in a 7 x 12 box: text without
// fonts, the same on every machine. The lines lie LineHeight apart, or a
// random height from 15 to 22 pixels.
void Text(QPainter& P, QRect Area, TRandom& Random, QColor Ink, int LineHeight = 0) {
    P.setPen(QPen(Ink, 1.3));
    // A given LineHeight skips this draw, which shifts the random sequence for whatever follows.
    const int lineHeight = LineHeight > 0 ? LineHeight : Uniform(Random, 15, 22);
    const int advance = Uniform(Random, 7, 9);
    for (int y = Area.top() + 4; y + 12 < Area.bottom(); y += lineHeight) {
        // The max keeps the upper bound above 10 in narrow areas, where the loop's test on x then
        // cuts the line short. An area 400 wide with advance 8 gives 10 to 48 glyphs.
        const int length = Uniform(Random, 10, std::max(11, Area.width() / advance - 2));
        for (int i = 0, x = Area.left() + 6; i < length && x + 8 < Area.right();
             ++i, x += advance) {
            // One glyph in seven is left out; the loop header still advances x, so the gap is one
            // glyph wide.
            if (Uniform(Random, 0, 6) == 0) continue; // a space
            for (int stroke = Uniform(Random, 1, 3); stroke > 0; --stroke) {
                const QPointF a(x + Uniform(Random, 0, 6), y + Uniform(Random, 0, 12));
                const QPointF b(x + Uniform(Random, 0, 6), y + Uniform(Random, 0, 12));
                P.drawLine(a, b);
            }
        }
    }
}

// A window: frame, title bar with buttons, a toolbar of equal icons, text.
void Window(QPainter& P, QRect Area, TRandom& Random) {
    // A fresh, empty list means the first try succeeds if the size fits, so windows may overlap
    // each other and the board's place. What is painted later goes on top.
    TTaken anywhere;
    const QRect frame =
        FreeSpot(Random, Area, Uniform(Random, 300, 1100), Uniform(Random, 200, 800), anywhere);
    // The size drawn was larger than Area; the window is dropped, not shrunk, so small desktops
    // show fewer of them.
    if (frame.isEmpty()) return;
    const QColor face = RandomColor(Random, 150, 250);
    P.setPen(QPen(face.darker(180), 1));
    P.setBrush(face);
    P.drawRect(frame);
    const QRect title(frame.left(), frame.top(), frame.width(), 28);
    P.fillRect(title, RandomColor(Random, 30, 200));
    // Buttons 16 pixels wide stand 30 apart from the right; 6 pixels above and below centre them
    // in the 28-pixel title bar.
    for (int i = 1; i <= 3; ++i)
        P.fillRect(QRect(title.right() - 30 * i, title.top() + 6, 16, 16), face);
    // The toolbar: a row of equal square icons.
    const int icon = Uniform(Random, 20, 40), pitch = icon + Uniform(Random, 2, 10);
    for (int x = frame.left() + 6; x + icon < frame.right(); x += pitch)
        P.fillRect(QRect(x, title.bottom() + 4, icon, icon), RandomColor(Random, 40, 230));
    // The text begins below the title bar and the icons. The frame is at least 200 high and an
    // icon at most 40, so some room is left.
    Text(P, frame.adjusted(4, 40 + icon, -4, -4), Random, RandomColor(Random, 0, 90));
}

// Soft blobs of colour, as a photograph or a game's scenery shows.
void Photo(QPainter& P, QRect Area, TRandom& Random) {
    TTaken anywhere;
    const QRect frame =
        FreeSpot(Random, Area, Uniform(Random, 300, 900), Uniform(Random, 200, 700), anywhere);
    if (frame.isEmpty()) return;
    P.save();
    // Blobs reach up to 200 pixels beyond their centres, so they are cut at the frame. The
    // surrounding save and restore lift the clip again; otherwise it would hide everything painted
    // later.
    P.setClipRect(frame);
    P.fillRect(frame, RandomColor(Random));
    P.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        const QPointF centre(Uniform(Random, frame.left(), frame.right()),
                             Uniform(Random, frame.top(), frame.bottom()));
        const qreal radius = Uniform(Random, 20, 200);
        QRadialGradient blob(centre, radius);
        QColor color = RandomColor(Random);
        blob.setColorAt(0, color);
        // The outer stop keeps the colour and loses only its opacity, so the blob fades out with
        // no visible rim where the ellipse ends.
        color.setAlpha(0);
        blob.setColorAt(1, color);
        P.setBrush(blob);
        P.drawEllipse(centre, radius, radius);
    }
    P.restore();
}

// A table: rows and columns of ruled cells wider than high.
void Table(QPainter& P, QRect Area, TRandom& Random, TTaken& Taken) {
    const int columns = Uniform(Random, 4, 12), rows = Uniform(Random, 6, 30);
    const int width = Uniform(Random, 50, 120), height = Uniform(Random, 18, 26);
    // The extra pixel holds the closing rule: 4 columns of 50 take 201 pixels, with rules at
    // offsets 0, 50, 100, 150 and 200, the last on spot.right().
    const QRect spot = FreeSpot(Random, Area, columns * width + 1, rows * height + 1, Taken);
    if (spot.isEmpty()) return;
    P.fillRect(spot, Qt::white);
    P.setPen(QPen(QColor(180, 180, 190), 1));
    for (int c = 0; c <= columns; ++c)
        P.drawLine(spot.left() + c * width, spot.top(), spot.left() + c * width, spot.bottom());
    for (int r = 0; r <= rows; ++r)
        P.drawLine(spot.left(), spot.top() + r * height, spot.right(), spot.top() + r * height);
    for (int r = 0; r < rows; ++r)
        Text(P, QRect(spot.left(), spot.top() + r * height + 2, spot.width(), 16), Random,
             QColor(30, 30, 30));
}

// A grid of Columns x Rows square slots on a panel, each holding a round
// "gem" or nothing: a board of another count of cells.
void SquareGrid(QPainter& P, QRect Area, TRandom& Random, TTaken& Taken, int Columns, int Rows) {
    const int cell = Uniform(Random, 20, 120), gap = Uniform(Random, 2, 8), pitch = cell + gap;
    // With cell 50 and gap 4 the pitch is 54, and 5 columns take 278 pixels: the slots begin at
    // offset 4 and end at 270, leaving one gap before them and two after.
    const QRect spot =
        FreeSpot(Random, Area, Columns * pitch + 2 * gap, Rows * pitch + 2 * gap, Taken);
    if (spot.isEmpty()) return;
    P.fillRect(spot, RandomColor(Random, 60, 140));
    const QColor slot = RandomColor(Random, 0, 50);
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r) {
            const QRect square(spot.left() + gap + c * pitch, spot.top() + gap + r * pitch, cell,
                               cell);
            P.fillRect(square, slot);
            // One slot in five stays empty.
            if (Uniform(Random, 0, 4) == 0) continue;
            P.setPen(Qt::NoPen);
            P.setBrush(RandomColor(Random, 60, 255));
            // The inset is a whole-number eighth of the cell: a cell of 50 gives 6 on each side
            // and a gem 38 across.
            P.drawEllipse(square.adjusted(cell / 8, cell / 8, -cell / 8, -cell / 8));
        }
}

// Desktop icons: a column-major grid of squares with a caption under each.
void Icons(QPainter& P, QRect Area, TRandom& Random, TTaken& Taken) {
    const int icon = Uniform(Random, 32, 64), pitch = icon + Uniform(Random, 24, 40);
    const int columns = Uniform(Random, 1, 4), rows = Uniform(Random, 3, 8);
    // The spot includes the space after each icon, so whatever is placed later also stays off the
    // gaps between them.
    const QRect spot = FreeSpot(Random, Area, columns * pitch, rows * pitch, Taken);
    if (spot.isEmpty()) return;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const QRect square(spot.left() + c * pitch, spot.top() + r * pitch, icon, icon);
            P.fillRect(square, RandomColor(Random, 40, 255));
            Text(P, QRect(square.left() - 6, square.bottom() + 2, icon + 12, 16), Random,
                 Qt::white);
        }
}

void Pictures(QPainter& P, QRect Area, TRandom& Random, TTaken& Taken,
              const std::vector<QImage>& All) {
    for (const QImage& picture : All) {
        // The factor is drawn in hundredths, from 0.60 to 2.50. Scaling comes first because
        // FreeSpot needs the final size, which means a picture that finds no place has still used
        // its draw.
        const QImage scaled = ScaledPicture(picture, Uniform(Random, 60, 250) / 100.0);
        const QRect spot = FreeSpot(Random, Area, scaled.width(), scaled.height(), Taken);
        if (!spot.isEmpty()) P.drawImage(spot.topLeft(), scaled);
    }
}

} // namespace

const char* DesktopKindName(TDesktopKind Kind) {
    // With no default case, a compiler can warn when a new kind lacks a name; a value outside the
    // enum falls through to "?".
    switch (Kind) {
    case dkOffice:
        return "office";
    case dkPhotos:
        return "photos";
    case dkGrids:
        return "grids";
    case dkMixed:
        return "mixed";
    }
    return "?";
}

QImage DesktopPicture(int Width, int Height, TDesktopKind Kind, unsigned Seed,
                      const std::vector<QImage>& PictureList, QRect Keep) {
    TTaken taken;
    // Entered first, so that every later FreeSpot call with this list avoids it.
    if (!Keep.isEmpty()) taken.push_back(Keep);
    TRandom random(Seed);
    QImage desktop(Width, Height, QImage::Format_RGB32);
    const QRect area = desktop.rect();
    QPainter p(&desktop);
    // Whether edges are smooth or hard is decided once per picture and holds for everything in it.
    p.setRenderHint(QPainter::Antialiasing, Uniform(random, 0, 1) == 1);
    // Must come first: the new image is uninitialised, and this fill covers all of it.
    Wallpaper(p, area, random);
    const int windows = Kind == dkOffice ? 6 : 3;
    for (int i = 0; i < windows; ++i) Window(p, area, random);
    if (Kind == dkPhotos || Kind == dkMixed)
        for (int i = 0; i < (Kind == dkPhotos ? 5 : 2); ++i) Photo(p, area, random);
    if (Kind == dkOffice || Kind == dkMixed) {
        Table(p, area, random, taken);
        SquareGrid(p, area, random, taken, 7, 6); // a month's calendar
    }
    Icons(p, area, random, taken);
    if (Kind == dkGrids || Kind == dkMixed)
        for (const int count : {5, 7, 5, 7}) SquareGrid(p, area, random, taken, count, count);
    // Pictures come last and get only the places the grids, icons and tables have left.
    Pictures(p, area, random, taken, PictureList);
    return desktop;
}

QImage PatternPicture(int Width, int Height, TPatternKind Kind, int Pitch, unsigned Seed,
                      int PitchDown) {
    TRandom random(Seed);
    // Integer arithmetic: Pitch 6 gives 10 down. Pitch itself must be positive, as the loops below
    // advance by it.
    const int down = PitchDown > 0 ? PitchDown : Pitch * 5 / 3;
    QImage picture(Width, Height, QImage::Format_RGB32);
    const QRect area = picture.rect();
    // Both colours are drawn for every kind, even those that ignore them. Their ranges leave at
    // least 50 levels between light and dark in each channel.
    const QColor light = RandomColor(random, 150, 255), dark = RandomColor(random, 0, 100);
    QPainter p(&picture);
    switch (Kind) {
    case pkStripes: {
        // Light and dark stripes both ways, their crossings darker still.
        picture.fill(light);
        for (int x = Pitch; x < Width; x += 2 * Pitch) p.fillRect(x, 0, Pitch, Height, dark);
        // XOR changes the ground and the upright stripes alike while keeping them distinct: with
        // 96, a channel of 200 becomes 168 and one of 20 becomes 116.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        for (int y = down; y < Height; y += 2 * down)
            p.fillRect(0, y, Width, down, QColor(96, 96, 96));
        break;
    }
    case pkChecks:
        picture.fill(light);
        // Odd rows start one check further right: at Pitch 8, row 0 has dark checks at 0, 16, 32
        // and row 1 at 8, 24, 40.
        for (int y = 0; y < Height; y += Pitch)
            for (int x = (y / Pitch % 2) * Pitch; x < Width; x += 2 * Pitch)
                p.fillRect(x, y, Pitch, Pitch, dark);
        break;
    case pkTable: {
        // Columns of a few widths, every row ruled, text in every row.
        picture.fill(Qt::white);
        p.setPen(QPen(QColor(180, 180, 190), 1));
        for (int x = 0; x < Width; x += Uniform(random, 50, 120)) p.drawLine(x, 0, x, Height);
        // All rules are drawn before any text, because Text replaces the painter's pen.
        for (int y = 0; y < Height; y += Pitch) p.drawLine(0, y, Width, y);
        // At Pitch 20 the area is 18 high, just enough for one line of glyphs; the next would
        // start 20 pixels lower, outside it.
        for (int y = 0; y < Height; y += Pitch)
            Text(p, QRect(0, y + 1, Width, Pitch - 2), random, QColor(30, 30, 30), Pitch);
        break;
    }
    case pkText:
        picture.fill(light);
        // The fixed height makes the lines strictly periodic: at Pitch 14 they start at y = 4, 18,
        // 32.
        Text(p, area, random, dark, Pitch);
        break;
    case pkSlots:
        picture.fill(light);
        p.setPen(Qt::NoPen);
        for (int y = 0; y < Height; y += Pitch)
            for (int x = 0; x < Width; x += Pitch) {
                // Multiplying before dividing keeps the precision: Pitch 54 gives a cell of 51 and
                // a gap of 3.
                const int cell = Pitch * 17 / 18; // gaps as a board's
                p.fillRect(x, y, cell, cell, dark);
                p.setBrush(RandomColor(random, 60, 255));
                p.drawEllipse(
                    QRect(x, y, cell, cell).adjusted(cell / 8, cell / 8, -cell / 8, -cell / 8));
            }
        break;
    case pkLines:
        picture.fill(light);
        for (int x = 0; x < Width; x += Pitch) p.fillRect(x, 0, 1, Height, dark);
        for (int y = 0; y < Height; y += down) p.fillRect(0, y, Width, 1, dark);
        break;
    case pkSquares: {
        // Squares of every colour a pixel or more apart, on a grey ground.
        const int gap = std::max(1, Pitch / 8);
        picture.fill(QColor(128, 128, 128));
        for (int y = 0; y < Height; y += Pitch)
            for (int x = 0; x < Width; x += Pitch)
                p.fillRect(x, y, Pitch - gap, Pitch - gap, RandomColor(random));
        break;
    }
    }
    return picture;
}

QImage ScaledPicture(const QImage& Picture, double Scale) {
    // Each side is rounded on its own, so 321 at 1.17 becomes 376. The aspect ratio is ignored
    // below because this size is already final.
    const QSize size(int(std::lround(Picture.width() * Scale)),
                     int(std::lround(Picture.height() * Scale)));
    return Picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage BilinearPicture(const QImage& Picture, double Scale) {
    // One known 32-bit format lets the rows be read directly as QRgb values.
    const QImage source = Picture.convertToFormat(QImage::Format_RGB32);
    const int width = int(std::lround(source.width() * Scale));
    const int height = int(std::lround(source.height() * Scale));
    QImage result(width, height, QImage::Format_RGB32);
    // Returns before the divisions below, which a zero side would break.
    if (source.isNull() || width == 0 || height == 0) return result;
    // The steps come from the rounded size, not from Scale, so the result spans the source
    // exactly.
    const double stepX = double(source.width()) / width, stepY = double(source.height()) / height;
    // Coordinates outside the source repeat its border pixels, which the first and last samples
    // need when enlarging.
    const auto at = [&source](int X, int Y) {
        return reinterpret_cast<const QRgb*>(source.constScanLine(
            std::clamp(Y, 0, source.height() - 1)))[std::clamp(X, 0, source.width() - 1)];
    };
    for (int y = 0; y < height; ++y) {
        // Pixel centres are mapped onto pixel centres. Doubling gives -0.25 for y = 0 and 0.25 for
        // y = 1; at a quarter of the size y = 0 gives 1.5, so rows 1 and 2 are blended and rows 0
        // and 3 never read.
        const double sy = (y + 0.5) * stepY - 0.5;
        // floor, not a cast, which would round -0.25 up to 0 and make the weight negative; this
        // way y0 is -1 and fy 0.75.
        const int y0 = int(std::floor(sy));
        const double fy = sy - y0;
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double sx = (x + 0.5) * stepX - 0.5;
            const int x0 = int(std::floor(sx));
            const double fx = sx - x0;
            const QRgb p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1),
                       p11 = at(x0 + 1, y0 + 1);
            const auto mix = [fx, fy](int A, int B, int C, int D) {
                // Blends across both rows first, then between them; the four weights add up to 1.
                const double v = (A * (1 - fx) + B * fx) * (1 - fy) + (C * (1 - fx) + D * fx) * fy;
                return std::clamp(int(std::lround(v)), 0, 255);
            };
            line[x] = qRgb(mix(qRed(p00), qRed(p10), qRed(p01), qRed(p11)),
                           mix(qGreen(p00), qGreen(p10), qGreen(p01), qGreen(p11)),
                           mix(qBlue(p00), qBlue(p10), qBlue(p01), qBlue(p11)));
        }
    }
    return result;
}
