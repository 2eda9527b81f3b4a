#!/usr/bin/env bash
# Runs a command in a private headless KDE Plasma session: kwin_wayland on its
# virtual backend (one 1600 x 1000 output, software rendering, no lock
# screen), its own D-Bus session bus, pipewire with wireplumber, and the
# screenshot portal (xdg-desktop-portal with its kde backend, which asks KWin
# for the picture and saves it in the user's pictures folder). KWin places the
# test's windows by their titles (kwinrulesrc): "zarbix-game" at 100,100,
# "Zarbix" at 450,600. Exits with the command's exit code; everything it
# started is stopped in every case. The command finds
# ZARBIX_WAYLAND_DESKTOP=kde in its environment.
#
#   scripts/with-kde.sh [--no-pictures] COMMAND [ARG...]
#
# The session's home is a fresh folder of its own (HOME) with the standard
# pictures folder ~/Pictures in it, where KDE's portal saves each screenshot
# before it hands it over; --no-pictures leaves it out, as on a desktop whose
# user never made one (the command finds ZARBIX_WAYLAND_NO_PICTURES=1). A
# machine without KWin or KDE's portal skips the command (exit code 77; the
# packages: scripts/test-kde.sh). As root the session and the command run as
# the unprivileged user zarbix-wayland (see scripts/wayland-session.sh).
set -euo pipefail

pictures=1
if [ "${1:-}" = "--no-pictures" ]; then
    pictures=0
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--no-pictures] COMMAND [ARG...]" >&2
    exit 2
fi
options=()
[ "$pictures" = 0 ] && options=(--no-pictures)

# KDE's portal builds its screenshot dialog (QML of plasma-workspace) even for
# a screenshot that shows none, and crashes without it.
portal_kde=$(ls /usr/lib/*/libexec/xdg-desktop-portal-kde /usr/libexec/xdg-desktop-portal-kde \
    2>/dev/null | head -n1 || true)
dialogs=$(ls -d /usr/lib/*/qt5/qml/org/kde/plasma/workspace/dialogs 2>/dev/null | head -n1 || true)
if ! [ -x /usr/bin/kwin_wayland ] || [ -z "$portal_kde" ] || [ -z "$dialogs" ]; then
    echo "$0: kwin-wayland, xdg-desktop-portal-kde or plasma-workspace is not installed" \
        "(scripts/test-kde.sh installs them)" >&2
    exit 77
fi

here=$(dirname "$(readlink -f "$0")")
source "$here/wayland-session.sh"
session_run_as_user "$0" "${options[@]}" "$@"

if [ -z "${ZARBIX_WAYLAND_BUS:-}" ]; then
    session_make_folder
    session_run_in_bus "$0" -- "${options[@]}" "$@"
fi

session_begin_services

# The desktop's settings and state, and the user's home, live in the session's
# folder.
export HOME="$workdir/home" XDG_CONFIG_HOME="$workdir/config" XDG_DATA_HOME="$workdir/data" \
    XDG_STATE_HOME="$workdir/state" XDG_CACHE_HOME="$workdir/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE XDG_SESSION_TYPE=wayland \
    KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME \
    XDG_CACHE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_SESSION_TYPE XDG_RUNTIME_DIR \
    KDE_FULL_SESSION KDE_SESSION_VERSION 2>/dev/null || true
[ "$pictures" = 1 ] && mkdir "$HOME/Pictures"

session_start_pipewire

# Window rules: the game's board and the window where the test expects them,
# neither with a frame of KWin's (titlematch 1: exact, 3: regular expression;
# positionrule and noborderrule 2: forced).
cat >"$XDG_CONFIG_HOME/kwinrulesrc" <<'CONF'
[General]
count=2
rules=game,zarbix

[game]
Description=the game's board
title=zarbix-game
titlematch=1
position=100,100
positionrule=2
noborder=true
noborderrule=2

[zarbix]
Description=the window
title=^Zarbix
titlematch=3
position=450,600
positionrule=2
CONF
# No animations: a screenshot's effects would stand in the next one.
cat >"$XDG_CONFIG_HOME/kwinrc" <<'CONF'
[Compositing]
AnimationSpeed=0
CONF

# KWin renders with OpenGL (Mesa's software rasteriser without a GPU): its
# screenshot effect, which the portal asks for the picture, needs it.
# The installed kwin_wayland carries the file capability cap_sys_resource,
# which a container refuses to grant ("Operation not permitted"): a copy runs
# without it.
cp /usr/bin/kwin_wayland "$workdir/kwin_wayland"
setsid "$workdir/kwin_wayland" --virtual --width 1600 --height 1000 \
    --no-lockscreen --socket wayland-0 >"$workdir/kwin.log" 2>&1 &
started $!
session_wait_for_compositor kwin_wayland "$workdir/kwin.log"
dbus-update-activation-environment WAYLAND_DISPLAY 2>/dev/null || true

QT_QPA_PLATFORM=wayland setsid "$portal_kde" \
    >"$workdir/portal-kde.log" 2>&1 &
started $!
setsid /usr/libexec/xdg-desktop-portal -r >"$workdir/portal.log" 2>&1 &
started $!
session_wait_for_portal Screenshot

export ZARBIX_WAYLAND_DESKTOP=kde
[ "$pictures" = 0 ] && export ZARBIX_WAYLAND_NO_PICTURES=1
session_run_command "$@"
