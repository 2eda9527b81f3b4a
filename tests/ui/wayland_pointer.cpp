// A pointer for tests on a headless wlroots compositor, which has no input
// device of its own. It reads commands, one a line, and answers each with
// "ok" once the compositor has them:
//   move X Y   the pointer to X,Y of the WIDTH x HEIGHT layout
//   click      the left button pressed and released where the pointer is
// The compositor routes the events as it routes a real mouse's. The device
// lives as long as the program, so that clients keep their pointer.
//
//   wayland_pointer WIDTH HEIGHT
#include "virtual-pointer-protocol.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Linux's code of the left button (BTN_LEFT).
constexpr uint32_t LeftButton = 0x110;
// A press held as briefly as a quick click.
constexpr auto PressHold = std::chrono::milliseconds(50);

zwlr_virtual_pointer_manager_v1* Manager = nullptr;

void Global(void*, wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t) {
    if (std::strcmp(Interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        Manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(Registry, Name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener Listener = {Global, GlobalRemove};

} // namespace

int main(int Argc, char** Argv) {
    if (Argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", Argv[0]);
        return 2;
    }
    const uint32_t width = uint32_t(std::strtoul(Argv[1], nullptr, 10));
    const uint32_t height = uint32_t(std::strtoul(Argv[2], nullptr, 10));
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no Wayland display\n", Argv[0]);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Listener, nullptr);
    wl_display_roundtrip(display);
    if (!Manager) {
        std::fprintf(stderr, "%s: the compositor offers no virtual pointer\n", Argv[0]);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(Manager, nullptr);
    wl_display_roundtrip(display);
    std::puts("ok");
    std::fflush(stdout);

    uint32_t time = 0;
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned x = 0, y = 0;
        if (std::sscanf(line, "move %u %u", &x, &y) == 2) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, ++time, x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (std::strncmp(line, "click", 5) == 0) {
            zwlr_virtual_pointer_v1_button(pointer, ++time, LeftButton,
                                           WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
            wl_display_roundtrip(display);
            std::this_thread::sleep_for(PressHold);
            zwlr_virtual_pointer_v1_button(pointer, ++time, LeftButton,
                                           WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else {
            std::fprintf(stderr, "%s: unknown command: %s", Argv[0], line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0) return 1;
        std::puts("ok");
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(Manager);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
