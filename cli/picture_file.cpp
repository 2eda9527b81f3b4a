/*
 * Decodes a picture file through Qt's QImageReader; a null image means failure, and the same
 * reader then supplies the reason.
 */
#include "cli/picture_file.h"

#include <QImageReader>
#include <QString>

bool ReadPicture(const std::string& Path, QImage& Picture, std::string& Error) {
    QImageReader reader(QString::fromStdString(Path));
    Picture = reader.read();
    if (Picture.isNull()) {
        Error = "cannot read image \"" + Path + "\": " + reader.errorString().toStdString();
        return false;
    }
    Picture = Picture.convertToFormat(QImage::Format_RGB32);
    return true;
}
