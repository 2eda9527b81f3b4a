// zarbix-artwork DATA_DIR ICONS_DIR: draws the pictures of the data folder and
// the main window's image list. The same build always writes the same bytes.
#include "ui/artwork/artwork.h"
#include "ui/artwork/paint_kit.h"
#include "ui/graphics.h"

#include <QDir>
#include <QImageWriter>

#include <cstdio>

namespace {

using TPaint = void (*)(QPainter&, const QRectF&);

// Box is in pixels of the new picture and smaller than it, so the callers decide how much
// transparent margin the motif keeps around it.
QImage Motif(TPaint Paint, int Width, int Height, const QRectF& Box) {
    QImage image = TransparentImage(Width, Height);
    QPainter p(&image);
    BeginArt(p);
    Paint(p, Box);
    return image;
}

// QRectF takes a width and height after the corner, so this box runs from 1 to 48 on both axes.
QImage CellMotif(TPaint Paint) {
    return Motif(Paint, CellPictureSize, CellPictureSize, QRectF(1, 1, 47, 47));
}

// The box runs from 0.5 to 15.5, half a pixel inside the 16 x 16 picture on every side.
QImage SmallMotif(TPaint Paint) {
    return Motif(Paint, 16, 16, QRectF(0.5, 0.5, 15, 15));
}

// Writes Image as Format; masks go out as 24-bit BMPs, the rest keep alpha.
bool Write(const QImage& Image, const QString& Path, const char* Format) {
    const bool mask = qstrcmp(Format, "BMP") == 0;
    const bool jpeg = qstrcmp(Format, "JPEG") == 0;
    QImageWriter writer(Path, Format);
    if (jpeg) writer.setQuality(92);
    // RGB888 has no alpha channel, so the JPEG background goes out opaque like the masks; only the
    // remaining formats are converted to ARGB32.
    const QImage out =
        Image.convertToFormat(mask || jpeg ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    if (writer.write(out)) return true;
    std::fprintf(stderr, "zarbix-artwork: cannot write %s: %s\n", qPrintable(Path),
                 qPrintable(writer.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: zarbix-artwork DATA_DIR ICONS_DIR\n");
        return 2;
    }
    // The slash is added because file names are appended to this string directly below.
    const QString dataDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + '/';
    const QString iconsDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + '/';
    // mkpath also creates missing parents and succeeds when the folder already exists, so a
    // repeated run passes here.
    if (!QDir().mkpath(dataDir) || !QDir().mkpath(iconsDir)) {
        std::fprintf(stderr, "zarbix-artwork: cannot create the output folders\n");
        return 1;
    }

    // 1. Every picture but the masks.
    struct TOutput {
        const char* FileName;
        QImage Image;
    };
    // The initialiser draws all these pictures in memory before the first one is written.
    const TOutput pictures[] = {
        {"field.jpg", BoardBackground()},
        {"gem_red.png", CellMotif(PaintRedGem)},
        {"gem_blue.png", CellMotif(PaintBlueGem)},
        {"gem_green.png", CellMotif(PaintGreenGem)},
        {"skull.png", CellMotif(PaintSkull)},
        {"gem_red_small.png", SmallMotif(PaintRedGem)},
        {"gem_blue_small.png", SmallMotif(PaintBlueGem)},
        {"gem_green_small.png", SmallMotif(PaintGreenGem)},
        {"skull_small.png", SmallMotif(PaintSkull)},
        {"turn_small.png", SmallMotif(PaintTurn)},
        {"Aim.png", AimPicture()},
        {"x3.png", MultiplierBadge(3)},
        {"x5.png", MultiplierBadge(5)},
        {"spell_vlast_small.png", SmallMotif(PaintVlast)},
        {"spell_haos_small.png", SmallMotif(PaintHaos)},
        {"spell_detonation_small.png", SmallMotif(PaintDetonation)},
        {"combo_exchange_small.png", SmallMotif(PaintExchange)},
        {"spell_shift_small.png", SmallMotif(PaintShift)},
        {"separator.png", SeparatorPicture()},
        {"spell_alternate_small.png", SmallMotif(PaintAlternate)},
        {"spell_ritual_small.png", SmallMotif(PaintRitual)},
        {"spell_blood_small.png", SmallMotif(PaintBlood)},
    };
    // The format comes from the PictureFiles table, not from the extension; a name the table lacks
    // is written as PNG.
    const auto formatOf = [](const char* FileName) {
        for (const TPictureFile& file : PictureFiles)
            if (qstrcmp(file.FileName, FileName) == 0) return file.Format;
        return "PNG";
    };
    // The first failed write ends the run with code 1; files written before it stay in the folder.
    for (const TOutput& picture : pictures)
        if (!Write(picture.Image, dataDir + picture.FileName, formatOf(picture.FileName))) return 1;
    if (!Write(ImageListStrip(), iconsDir + "image_list.png", "PNG")) return 1;

    // 2. The masks, cut from the board drawn with the pictures as the program
    // reads them back (the background through its JPEG round trip). Loading
    // stops at the first mask when there is none yet; the pictures needed all
    // come before it.
    TzbxGraphics graphics;
    std::string error;
    // The pictures must already be on disk here. With no masks yet the load ends early, so its
    // outcome is judged by FX5 below and error serves only as the message.
    graphics.LoadImages(dataDir.toStdString(), error);
    if (graphics.FX5.isNull()) {
        std::fprintf(stderr, "zarbix-artwork: %s\n", error.c_str());
        return 1;
    }
    const TMaskSet masks = BuildMasks(graphics);
    const TOutput maskFiles[] = {
        {"mask_x3.bmp", masks.X3},
        {"mask_x5.bmp", masks.X5},
        {"mask_gem_red.bmp", masks.GemRed},
        {"mask_gem_blue.bmp", masks.GemBlue},
        {"mask_gem_green.bmp", masks.GemGreen},
        {"mask_skull.bmp", masks.Skull},
    };
    for (const TOutput& mask : maskFiles)
        if (!Write(mask.Image, dataDir + mask.FileName, "BMP")) return 1;
    // Each number is the smallest colour distance, summed over the mask's pixels, to anything the
    // mask must not match, or -1 if no pixel set was found. The masks are chosen against a limit
    // of 50: with 3 pixels and a closest match at 81, min(50, 81 - 50 - 1) / 3 leaves room for
    // noise of 10 per pixel. The numbers are only reported and do not change the exit code.
    std::printf("closest false match of the gem masks: red %d, blue %d, green %d, skull %d\n",
                masks.GemClosest[0], masks.GemClosest[1], masks.GemClosest[2], masks.GemClosest[3]);
    return 0;
}
