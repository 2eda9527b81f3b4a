// A private copy of the built data folder for a window test, so that settings
// saved by a test stay private.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Copies the built data folder into Dir; the copy's path.
inline QString CopyDataFolder(const QTemporaryDir& Dir) {
    const QDir source(QStringLiteral(ZARBIX_BIN_DIR "/data"));
    const QString target = Dir.filePath(QStringLiteral("data"));
    QDir().mkpath(target);
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), target + QLatin1Char('/') + name);
    return target;
}
