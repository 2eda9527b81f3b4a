// A picture file of the data folder, of any bytes and size, in the place of
// any of the folder's files. Every input is either refused with a reason or
// gives a picture of the size that file's role allows; reading the same bytes
// from a file gives the same answer.
#include "fuzz/fuzz_check.h"
#include "fuzz/temp_folder.h"
#include "graphics/data_picture.h"
#include "graphics/graphics.h"

#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    const TPictureFile& file = PictureFiles[Data[0] % PictureFiles.size()];
    const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));

    QImage picture;
    std::string error;
    const bool read = DecodeDataPicture(bytes, file.Format, file.Role, picture, error);
    if (read) {
        const TPictureRoleInfo& role = PictureRoleInfo(file.Role);
        FUZZ_CHECK(!picture.isNull());
        FUZZ_CHECK(picture.width() >= role.MinWidth && picture.width() <= role.MaxWidth);
        FUZZ_CHECK(picture.height() >= role.MinHeight && picture.height() <= role.MaxHeight);
        FUZZ_CHECK(!role.Square || picture.width() == picture.height());
    } else {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(picture.isNull());
    }

    const std::string path = (FuzzTempFolder() / file.FileName).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.constData(), std::streamsize(bytes.size()));
    QImage fromFile;
    std::string fileError;
    FUZZ_CHECK(ReadDataPicture(path, file.Format, file.Role, fromFile, fileError) == read);
    if (!read) FUZZ_CHECK(fileError == error);
    FUZZ_CHECK(fromFile == picture);
    return 0;
}
