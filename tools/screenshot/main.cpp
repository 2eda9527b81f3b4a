// zarbix-screenshot LEFT TOP WIDTH HEIGHT OUT.png: writes that rectangle of the
// X screen, as displayed, to a PNG (for the README's picture of the window).
#include "platform/screen_grab.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: zarbix-screenshot LEFT TOP WIDTH HEIGHT OUT.png\n", stderr);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const int left = std::atoi(argv[1]), top = std::atoi(argv[2]);
    const TRect32 rect{left, top, left + std::atoi(argv[3]), top + std::atoi(argv[4])};
    const TGrabResult grab = GrabScreen(rect);
    if (!grab.Ok()) {
        std::fprintf(stderr, "zarbix-screenshot: %s\n", qPrintable(grab.Error));
        return 1;
    }
    // The picture is good, but the user should hear what went wrong beside it.
    if (!grab.Warning.isEmpty())
        std::fprintf(stderr, "zarbix-screenshot: %s\n", qPrintable(grab.Warning));
    if (!grab.Picture.save(QString::fromLocal8Bit(argv[5]), "PNG")) {
        std::fprintf(stderr, "zarbix-screenshot: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
