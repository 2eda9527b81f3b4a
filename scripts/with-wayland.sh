#!/usr/bin/env bash
# Runs a command in a private headless Wayland session: sway on the headless
# wlroots backend (one 1280 x 1024 output, software rendering), its own D-Bus
# session bus, pipewire with its session manager wireplumber (which links a
# screen cast's stream to its source), and the screenshot and screen-cast
# portals (xdg-desktop-portal with its wlr backend for both, sharing the
# headless output without asking, and its gtk backend for the Access
# interface, which the portal needs beside the wlr one before it offers the
# Screenshot interface). Exits with the command's exit code; everything it
# started is stopped in every case. The command finds pipewire's process id
# in ZARBIX_WAYLAND_PIPEWIRE_PID, to stop it and see a cast end.
#
#   scripts/with-wayland.sh [--no-portal] COMMAND [ARG...]
#
# --no-portal leaves the portal off the bus (to see what a desktop without it
# gives). sway refuses to run as root: as root the session and the command
# run as the unprivileged user zarbix-wayland, made on first use, which must
# be able to read the command and the build tree.
set -euo pipefail

portal=1
if [ "${1:-}" = "--no-portal" ]; then
    portal=0
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--no-portal] COMMAND [ARG...]" >&2
    exit 2
fi

source "$(dirname "$(readlink -f "$0")")/wayland-session.sh"
session_run_as_user "$0" $([ "$portal" = 0 ] && echo --no-portal) "$@"

# Inside the bus session: the compositor, pipewire and the portals, then the command.
if [ -z "${ZARBIX_WAYLAND_BUS:-}" ]; then
    session_make_folder
    # Without the portal the bus may not start one on demand either.
    bus_options=()
    if [ "$portal" = 0 ]; then
        session_bare_bus_config "$workdir/bus.conf" session
        bus_options=(--config-file="$workdir/bus.conf")
    fi
    session_run_in_bus "$0" "${bus_options[@]}" -- \
        $([ "$portal" = 0 ] && echo --no-portal) "$@"
fi

session_begin_services

# sway: no input devices, no bar, one headless output.
cat >"$workdir/sway.conf" <<'CONF'
output HEADLESS-1 resolution 1280x1024 position 0 0 scale 1
default_border none
default_floating_border none
focus_follows_mouse no
for_window [app_id=".*"] floating enable
CONF
# Each service runs in a session of its own: sway signals its whole process
# group when it ends, which would end this script before it has cleaned up.
WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    setsid sway -c "$workdir/sway.conf" >"$workdir/sway.log" 2>&1 &
started $!
session_wait_for_compositor sway "$workdir/sway.log"
export XDG_CURRENT_DESKTOP=sway:GNOME XDG_SESSION_TYPE=wayland
export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.* 2>/dev/null | head -n1)
dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR SWAYSOCK 2>/dev/null || true

if [ "$portal" = 1 ]; then
    session_start_pipewire
    # The screen cast shares the one headless output without a chooser.
    cat >"$workdir/portal-wlr.conf" <<'CONF'
[screencast]
output_name=HEADLESS-1
chooser_type=none
CONF
    setsid /usr/libexec/xdg-desktop-portal-wlr -c "$workdir/portal-wlr.conf" >"$workdir/portal-wlr.log" 2>&1 &
    started $!
    GDK_BACKEND=wayland setsid /usr/libexec/xdg-desktop-portal-gtk >"$workdir/portal-gtk.log" 2>&1 &
    started $!
    setsid /usr/libexec/xdg-desktop-portal -r >"$workdir/portal.log" 2>&1 &
    started $!
    session_wait_for_portal Screenshot ScreenCast
else
    # No portal may be started on demand either.
    export ZARBIX_WAYLAND_NO_PORTAL=1
fi

session_run_command "$@"
