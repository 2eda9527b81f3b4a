// zarbix: the window. Bad options and boards are reported on standard error
// with exit code 2 before any window opens.
#include "cmdline/arg_parse.h"
#include "engine/board_text.h"
#include "graphics/graphics.h"
#include "platform/capture_channel.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "ui/form_capture.h"
#include "ui/form_main.h"
#include "ui/translation.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// The three sentences about the data folder must match what DataPaths does with and without
// --data.
const char* const Usage = "Usage: zarbix [--data DIR] [--board FILE]\n"
                          "       zarbix --capture | --help | --version\n\n"
                          "  --data DIR    data folder with the pictures and config.ini\n"
                          "                (default: data/ beside the program; installed:\n"
                          "                the shipped files, and the user's config.ini\n"
                          "                and taught masks in $XDG_CONFIG_HOME/zarbix)\n"
                          "  --board FILE  start with this board as if it had been captured\n"
                          "  --capture     ask the running Zarbix to capture, as Ctrl+F2 does\n";

// The texts are optionals so that main can tell an option that was left out from one that was
// given; Data falls back to an empty string further down.
struct TStartArgs {
    std::optional<std::string> Data, Board, Extra;
    bool Capture = false, Version = false, Help = false;
};

// Returns the exit code instead of ending the program, so that main leaves through an ordinary
// return.
int BadStart(const std::string& Message) {
    std::fprintf(stderr, "zarbix: %s\n", Message.c_str());
    return ExitBadInput;
}

// Runs on a QCoreApplication, since no window is shown. The code of SendCaptureRequest becomes the
// program's exit code, and its message is printed when that code is not 0.
int SendCapture(int Argc, char** Argv) {
    QCoreApplication app(Argc, Argv);
    QString message;
    const int code = SendCaptureRequest(message);
    if (code != 0) std::fprintf(stderr, "zarbix: %s\n", qPrintable(message));
    return code;
}

} // namespace

int main(int argc, char** argv) {
    TStartArgs a;
    const std::string error = ParseOptions(TArgs(argv + 1, argv + argc),
                                           {{"--data", &a.Data},
                                            {"--board", &a.Board},
                                            {"--capture", nullptr, &a.Capture},
                                            {"--version", nullptr, &a.Version}},
                                           "argument", a.Extra, a.Help);
    // The order of these checks decides which option wins: an error or a stray argument comes
    // before --help, --help before --version, and both before --capture. `zarbix --version --help`
    // prints the usage alone.
    if (!error.empty()) return BadStart(error);
    if (a.Extra) return BadStart("unexpected argument \"" + *a.Extra + "\"");
    if (a.Help) {
        std::fputs(Usage, stdout);
        return ExitOk;
    }
    if (a.Version) {
        std::printf("zarbix %s\n", ZARBIX_VERSION);
        return ExitOk;
    }
    if (a.Capture) return SendCapture(argc, argv);
    // With an error code, is_directory returns false on a failure instead of throwing, so a path
    // that cannot be examined ends in the same message as a missing one.
    std::error_code ec;
    if (a.Data && !std::filesystem::is_directory(*a.Data, ec))
        return BadStart("data folder \"" + *a.Data + "\" does not exist");
    // Read before QApplication is made, so a bad board file is reported even where no display can
    // be opened.
    TBoardCells board{};
    std::string boardError;
    if (a.Board && !ReadBoardFile(*a.Board, board, boardError)) return BadStart(boardError);

    // The application; its title names the program.
    QApplication app(argc, argv);
    // The settings panel also titles its error boxes with this name.
    QCoreApplication::setApplicationName(QStringLiteral("Zarbix"));
    QApplication::setFont(TFormMain::WindowFont());
    // The language before any control is made; without its translation the
    // window speaks Russian.
    const TDataPaths paths = DataPaths(a.Data.value_or(""));
    // Loaded here for the language alone: the captions are translated while the controls are being
    // made, so a translator installed later would not reach them.
    TzbxOptions settings(paths);
    settings.Load();
    QString warning;
    InstallTranslation(settings.Language, QString::fromStdString(paths.Shipped), warning);
    if (!warning.isEmpty()) std::fprintf(stderr, "zarbix: %s\n", qPrintable(warning));

    // The main window with its objects.
    TFormMain form(a.Data.value_or(""));
    // The capture overlay, hidden until a capture-point search shows it.
    TFormCapture capture(form.Session().Graphics(), &form);
    // A local declared after form is destroyed before it, so the overlay goes while the form whose
    // graphics it was given still stands.
    form.SetFormCapture(&capture);
    // The window turns translucent whenever another program is active.
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &form,
                     [&form](Qt::ApplicationState State) {
                         // Every state but active counts as leaving: inactive, hidden and
                         // suspended alike.
                         if (State == Qt::ApplicationActive)
                             form.FormActivate();
                         else
                             form.FormDeactivate();
                     });
    // Desktops without global key grabs bind `zarbix --capture` to a shortcut.
    TCaptureServer server;
    server.Listen();
    QObject::connect(&server, &TCaptureServer::CaptureRequested, &form,
                     [&form] { form.WMHotKey(); });

    // Handed over once the overlay and the connections are in place, and before show(), so the
    // window opens with the board.
    if (a.Board) form.ShowCapturedBoard(board);
    form.show();
    return app.exec();
}
