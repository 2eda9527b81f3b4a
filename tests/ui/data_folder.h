// A private copy of the built data folder for a window test, so that settings
// saved by a test stay private.
#pragma once

#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QString>

// Copies the built data folder into Folder; the copy's path.
inline QString CopyDataFolder(const TTempFolder& Folder) {
    const QDir source(QStringLiteral(ZARBIX_BIN_DIR "/data"));
    const QString target = QString::fromStdString((Folder / "data").string());
    QDir().mkpath(target);
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), target + QLatin1Char('/') + name);
    return target;
}
