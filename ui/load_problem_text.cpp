/*
 * Builds one translated sentence for a load problem by switching on its kind. Problems with a
 * single setting start from a shared prefix of path, section, key and value, while whole-file
 * problems name only the path.
 */
#include "ui/load_problem_text.h"

#include <QCoreApplication>

namespace {

QString Text(const std::string& Value) {
    return QString::fromStdString(Value);
}

} // namespace

QString LoadProblemText(const TLoadProblem& Problem) {
    // "config.ini: [main] level="-5"", the key as the file holds it.
    const QString key =
        QStringLiteral("%1: [%2] %3=%4")
            .arg(Text(Problem.Path), Text(Problem.Section), Text(Problem.Key), Text(Problem.Value));
    switch (Problem.Kind) {
    case TLoadProblemKind::SettingsUnreadable:
        return QCoreApplication::translate(
                   "TLoadProblem", "%1: не читается как файл настроек; все настройки по умолчанию")
            .arg(Text(Problem.Path));
    // Max is the file size limit in KiB here, whereas for OutOfRange it is the setting's upper
    // bound.
    case TLoadProblemKind::SettingsTooLarge:
        return QCoreApplication::translate("TLoadProblem",
                                           "%1: больше %2 КиБ, слишком велик для файла настроек; "
                                           "все настройки по умолчанию")
            .arg(Text(Problem.Path))
            .arg(Problem.Max);
    case TLoadProblemKind::NotAnInteger:
        return QCoreApplication::translate("TLoadProblem", "%1 — не целое число; взято %2")
            .arg(key)
            .arg(Problem.Used);
    // With Min 1, Max 9 and Used 1 the line ends in "вне 1..9; взято 1".
    case TLoadProblemKind::OutOfRange:
        return QCoreApplication::translate("TLoadProblem", "%1 — вне %2..%3; взято %4")
            .arg(key)
            .arg(Problem.Min)
            .arg(Problem.Max)
            .arg(Problem.Used);
    case TLoadProblemKind::NotASwitch:
        return QCoreApplication::translate("TLoadProblem", "%1 — ни 0, ни 1; взято %2")
            .arg(key)
            .arg(Problem.Used);
    // The three texts go in through one arg call, which replaces all placeholders in a single
    // pass, so a "%1" inside a path or the reader's message stays literal.
    case TLoadProblemKind::FileReplaced:
        return QCoreApplication::translate("TLoadProblem",
                                           "Не удалось загрузить %1: %2; взят поставляемый %3")
            .arg(Text(Problem.Path), Text(Problem.Detail), Text(Problem.Replacement));
    }
    // Reached only by a value outside the cases above; the caller then gets a null string.
    return {};
}
