// The window's languages: Russian is the language of its texts; English
// comes from a translation file the build compiles, zarbix_en.qm in the
// shipped data folder.
#pragma once

#include "settings/options.h"

#include <QLocale>
#include <QString>

// The translation file's name in the shipped data folder.
constexpr const char* EnglishTranslationFile = "zarbix_en.qm";

// The language the window speaks for the setting Language on a desktop of
// the locale System: Russian or English, never System.
TLanguage SpokenLanguage(TLanguage Language, const QLocale& System);

class QTranslator;

// Installs into the application the translation the setting Language asks
// for, read from the folder Folder; the translator is the application's child
// and deleting it takes the translation away. Nullptr for Russian, which needs
// none, and nullptr with Warning naming the file when it is missing or
// unreadable: the window then speaks Russian.
QTranslator* InstallTranslation(TLanguage Language, const QString& Folder, QString& Warning);
