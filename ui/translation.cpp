/*
 * Resolves the language setting to Russian or English and, for English alone, loads a translator
 * and installs it in the running application.
 */
#include "ui/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

TLanguage SpokenLanguage(TLanguage Language, const QLocale& System) {
    switch (Language) {
    case TLanguage::Russian:
    case TLanguage::English:
        return Language;
    case TLanguage::System:
        // A German desktop gets English, as does every other non-Russian one.
        return System.language() == QLocale::Russian ? TLanguage::Russian : TLanguage::English;
    }
    return TLanguage::Russian;
}

QTranslator* InstallTranslation(TLanguage Language, const QString& Folder, QString& Warning) {
    // Warning stays untouched here, which tells this nullptr from a failed load.
    if (SpokenLanguage(Language, QLocale::system()) == TLanguage::Russian) return nullptr;
    const QString path = QDir(Folder).filePath(QLatin1String(EnglishTranslationFile));
    // Owned by the application, which it translates for the rest of the run.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // A file that loads but holds no translations counts as failed too.
    if (!translator->load(path) || translator->isEmpty()) {
        delete translator;
        Warning = QStringLiteral("the English translation %1 is missing or unreadable; "
                                 "the window stays in Russian")
                      .arg(path);
        return nullptr;
    }
    // Texts already fetched through tr() stay Russian, so install before building widgets.
    QCoreApplication::installTranslator(translator);
    return translator;
}
