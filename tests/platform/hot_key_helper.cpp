// A second client for the hot key tests: another process that tries to take
// Ctrl+F2.
//   hot_key_helper try   prints "registered" or "refused", gives the key back
//                        and exits 0 or 1
//   hot_key_helper hold  prints "registered" or "refused", then keeps the key
//                        and prints "activated" for each press until killed
#include "platform/hot_key.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "try") != 0 && std::strcmp(argv[1], "hold") != 0)) {
        std::fprintf(stderr, "usage: hot_key_helper try|hold\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication App(argc, argv);
    THotKey HotKey;
    const bool Registered = HotKey.Register();
    std::printf("%s\n", Registered ? "registered" : "refused");
    std::fflush(stdout);
    if (std::strcmp(argv[1], "try") == 0) return Registered ? 0 : 1;
    QObject::connect(&HotKey, &THotKey::Activated, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    return App.exec();
}
