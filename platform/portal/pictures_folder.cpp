/*
 * Finds the user's pictures folder and makes it when it is missing. The folder comes from the
 * desktop's configuration or, failing that, from the home directory; its path is then walked from
 * the root, making what is not there. The path is returned even when that fails, with the reason
 * beside it.
 */
#include "platform/portal/pictures_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

const QString PicturesKey = QStringLiteral("XDG_PICTURES_DIR");

// The folder as user-dirs.dirs names it: a quoted absolute path or one that
// starts with "$HOME/"; empty when the file does not name it that way.
QString NamedFolder(const QString& Home) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Unset, empty and relative values all fail this one test.
    if (!config.startsWith('/')) config = Home + QStringLiteral("/.config");
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QString found;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The '=' belongs to the match, so a longer key with the same start is passed over.
        // Reading goes on after a hit: the last usable line wins.
        if (!line.startsWith(PicturesKey + '=')) continue;
        QString value = line.mid(PicturesKey.size() + 1);
        if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"')) continue;
        value = value.mid(1, value.size() - 2);
        // Dropping five characters keeps the slash: with home /home/u, "$HOME/Pics" gives
        // /home/u/Pics.
        if (value.startsWith(QLatin1String("$HOME/")))
            found = Home + value.mid(5);
        else if (value.startsWith('/'))
            found = value;
    }
    return found;
}

} // namespace

TPicturesFolder EnsurePicturesFolder() {
    const QString home = QDir::homePath();
    TPicturesFolder folder{NamedFolder(home), {}};
    if (folder.Path.isEmpty()) folder.Path = home + QStringLiteral("/Pictures");
    folder.Path = QDir::cleanPath(folder.Path);
    // Each missing part of the path, from the root down.
    const QStringList parts = folder.Path.split('/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += '/' + part;
        const QByteArray name = QFile::encodeName(path);
        struct stat seen {};
        if (::stat(name.constData(), &seen) == 0) continue;
        // EEXIST means that something else made the folder after the stat above, which is just as
        // good.
        if (errno != ENOENT || (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)) {
            folder.Error =
                QCoreApplication::translate("ScreenGrab",
                                            "нет папки изображений %1, куда рабочий стол сохраняет "
                                            "снимки, и создать её не удалось: %2")
                    .arg(folder.Path, QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
    }
    return folder;
}
