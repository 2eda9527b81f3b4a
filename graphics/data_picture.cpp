#include "graphics/data_picture.h"

#include "graphics/board_geometry.h"
#include "graphics/graphics.h"
#include "graphics/mask_set.h"
#include "settings/file_io.h"

#include <QBuffer>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

// Small icons stand in a strip 16 pixels high, and are at most two icons wide.
constexpr int IconHeight = 16;
constexpr int IconMaxWidth = 2 * IconHeight;
// The move marker frames its cell 6 pixels outside it on each side.
constexpr int CellPictureMax = CellPictureSize + 2 * 6;
// The background is drawn at 1:1; anything past this is not a board picture.
constexpr int BackgroundMax = 1024;

constexpr TPictureRoleInfo RoleInfos[] = {
    {"a board background", BoardPictureSize, BoardPictureSize, BackgroundMax, BackgroundMax, false},
    {"a cell picture", 1, 1, CellPictureMax, CellPictureMax, false},
    {"a square badge", 1, 1, CellPictureSize, CellPictureSize, true},
    {"a small icon", 1, 1, IconMaxWidth, IconHeight, false},
    {"a small icon", 1, 1, RowTurnWidth, IconHeight, false},
    {"a mask", MaskSide(muStrict), MaskSide(muStrict), MaskSide(muStrict), MaskSide(muStrict),
     false},
    {"a mask", MaskSide(muFound), MaskSide(muFound), MaskSide(muFound), MaskSide(muFound), false},
};

static_assert(std::size(RoleInfos) == prFoundMask + 1, "one entry per role, in order");

std::string SizeText(int Width, int Height) {
    return std::to_string(Width) + " x " + std::to_string(Height) + " pixels";
}

// What a role allows, as a message says it.
std::string AllowedSizes(const TPictureRoleInfo& Info) {
    if (Info.MinWidth == Info.MaxWidth && Info.MinHeight == Info.MaxHeight)
        return SizeText(Info.MinWidth, Info.MinHeight);
    if (Info.Square) return "at most " + SizeText(Info.MaxWidth, Info.MaxHeight) + ", square";
    if (Info.MinWidth > 1 || Info.MinHeight > 1)
        return "from " + SizeText(Info.MinWidth, Info.MinHeight) + " to " +
               SizeText(Info.MaxWidth, Info.MaxHeight);
    return "at most " + SizeText(Info.MaxWidth, Info.MaxHeight);
}

bool SizeFits(const TPictureRoleInfo& Info, int Width, int Height) {
    return Width >= Info.MinWidth && Width <= Info.MaxWidth && Height >= Info.MinHeight &&
           Height <= Info.MaxHeight && (!Info.Square || Width == Height);
}

uint32_t ReadLe(const QByteArray& Bytes, int At, int Size) {
    uint32_t value = 0;
    for (int i = Size - 1; i >= 0; --i) value = value << 8 | uint8_t(Bytes[At + i]);
    return value;
}

// Whether the file holds all its format says it holds; Error says what is
// missing. Qt fills a picture cut off after its header without a word.
bool Whole(const QByteArray& Bytes, const char* Format, std::string& Error) {
    const std::string found = std::to_string(Bytes.size()) + " bytes";
    const bool png = std::strcmp(Format, "PNG") == 0, jpeg = std::strcmp(Format, "JPEG") == 0;
    // Each format's signature first, so that a file of another kind is named so.
    const QByteArray signature = png    ? QByteArray("\x89PNG\r\n\x1A\n", 8)
                                 : jpeg ? QByteArray("\xFF\xD8", 2)
                                        : QByteArray("BM");
    if (!Bytes.startsWith(signature)) {
        Error = std::string("expected a ") + Format + " picture, found no " + Format +
                " signature in its " + found;
        return false;
    }
    if (png) {
        // Every PNG ends with its IEND chunk: length 0, type, CRC.
        if (Bytes.endsWith(QByteArray("\0\0\0\0IEND\xAE\x42\x60\x82", 12))) return true;
        Error = "cut off: no end of PNG data in its " + found;
        return false;
    }
    if (jpeg) {
        if (Bytes.endsWith("\xFF\xD9")) return true;
        Error = "cut off: no end of JPEG data in its " + found;
        return false;
    }
    // BMP: file header (14 bytes), then an info header that starts with the
    // width, height, planes, bits per pixel and compression.
    constexpr int InfoEnd = 14 + 20;
    if (Bytes.size() < InfoEnd) {
        Error = "cut off: no whole BMP header in its " + found;
        return false;
    }
    const uint32_t pixelsAt = ReadLe(Bytes, 10, 4);
    const int64_t width = int32_t(ReadLe(Bytes, 18, 4));
    const int64_t height = int32_t(ReadLe(Bytes, 22, 4));
    const int64_t bits = ReadLe(Bytes, 28, 2);
    const uint32_t compression = ReadLe(Bytes, 30, 4);
    // Uncompressed rows (BI_RGB, BI_BITFIELDS), each padded to 4 bytes.
    if (compression != 0 && compression != 3) {
        Error = "expected an uncompressed BMP, found compression " + std::to_string(compression);
        return false;
    }
    if (width <= 0 || width > 65535 || height == 0 || height < -65535 || height > 65535 ||
        bits <= 0 || bits > 32) {
        // Qt refuses these itself; its reason is the better word.
        return true;
    }
    const int64_t stride = (width * bits + 31) / 32 * 4;
    const int64_t needed = int64_t(pixelsAt) + stride * (height < 0 ? -height : height);
    if (Bytes.size() >= needed) return true;
    Error = "cut off: expected " + std::to_string(needed) + " bytes, found " + found;
    return false;
}

// What stands at Path when it is not a regular file.
std::string KindOfFile(const std::string& Path) {
    namespace fs = std::filesystem;
    std::error_code code;
    switch (fs::status(Path, code).type()) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a pipe";
    case fs::file_type::character:
    case fs::file_type::block:
        return "a device";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::not_found:
        return "no file";
    default:
        return {};
    }
}

} // namespace

const TPictureRoleInfo& PictureRoleInfo(TPictureRole Role) {
    return RoleInfos[Role];
}

bool DecodeDataPicture(const QByteArray& Bytes, const char* Format, TPictureRole Role,
                       QImage& Picture, std::string& Error) {
    Picture = QImage();
    if (!Whole(Bytes, Format, Error)) return false;
    QByteArray copy = Bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, Format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const TPictureRoleInfo& info = PictureRoleInfo(Role);
    // The size from the header first, so that a huge picture is never decoded.
    const QSize size = reader.size();
    if (size.isValid() && !SizeFits(info, size.width(), size.height())) {
        Error = "expected " + std::string(info.Name) + " of " + AllowedSizes(info) + ", found " +
                SizeText(size.width(), size.height());
        return false;
    }
    QImage image;
    if (!reader.read(&image)) {
        Error =
            "expected a " + std::string(Format) + " picture: " + reader.errorString().toStdString();
        return false;
    }
    if (!SizeFits(info, image.width(), image.height())) {
        Error = "expected " + std::string(info.Name) + " of " + AllowedSizes(info) + ", found " +
                SizeText(image.width(), image.height());
        return false;
    }
    const bool mask = Role == prMask || Role == prFoundMask;
    Picture =
        image.convertToFormat(mask ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    return true;
}

bool ReadDataPicture(const std::string& Path, const char* Format, TPictureRole Role,
                     QImage& Picture, std::string& Error) {
    Picture = QImage();
    std::string content;
    switch (ReadWholeFile(Path, MaxPictureFileSize, content)) {
    case TReadStatus::Ok:
        break;
    case TReadStatus::Missing:
        Error = std::strerror(ENOENT);
        return false;
    case TReadStatus::Unreadable: {
        const std::string kind = KindOfFile(Path);
        Error = kind.empty() ? "cannot be read" : "expected a regular file, found " + kind;
        return false;
    }
    case TReadStatus::TooLarge:
        Error = "expected at most " + std::to_string(MaxPictureFileSize) + " bytes, found more";
        return false;
    }
    return DecodeDataPicture(QByteArray::fromStdString(content), Format, Role, Picture, Error);
}
