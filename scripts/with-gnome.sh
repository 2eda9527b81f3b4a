#!/usr/bin/env bash
# Runs a command in a private headless GNOME session: GNOME Shell as a
# headless Wayland compositor (one virtual 1600 x 1000 monitor, software
# rendering, no X server), on a private system bus (the shell ends at once
# without one) and its own D-Bus session bus, pipewire with wireplumber, and
# the screenshot and screen-cast portals (xdg-desktop-portal with its gnome
# backend, and its gtk one for the Access interface). The session starts on
# the desktop, not in the Activities overview, and a test places windows
# through org.zarbix.TestShell.Place (scripts/gnome-test-shell). Exits with the
# command's exit code; everything it started is stopped in every case. The
# command finds ZARBIX_WAYLAND_DESKTOP=gnome in its environment.
#
#   scripts/with-gnome.sh [--ask] COMMAND [ARG...]
#
# Screenshots are allowed beforehand in the desktop's permission store, as
# after a user answered "Allow" to the desktop's question whether programs may
# take them; with --ask the desktop asks on the first screenshot, and nobody
# answers. As root the session and the command run as the unprivileged user
# zarbix-wayland (see scripts/wayland-session.sh).
set -euo pipefail

ask=0
if [ "${1:-}" = "--ask" ]; then
    ask=1
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--ask] COMMAND [ARG...]" >&2
    exit 2
fi
options=()
[ "$ask" = 1 ] && options=(--ask)

here=$(dirname "$(readlink -f "$0")")
source "$here/wayland-session.sh"
session_run_as_user "$0" "${options[@]}" "$@"

if [ -z "${ZARBIX_WAYLAND_BUS:-}" ]; then
    session_make_folder
    session_run_in_bus "$0" -- "${options[@]}" "$@"
fi

session_begin_services

# The shell's settings, the permission store and the services' state live in
# the session's folder, never in the user's home.
export XDG_CONFIG_HOME="$workdir/config" XDG_DATA_HOME="$workdir/data" \
    XDG_STATE_HOME="$workdir/state" XDG_CACHE_HOME="$workdir/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome XDG_SESSION_TYPE=wayland
dbus-update-activation-environment XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME \
    XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_SESSION_TYPE XDG_RUNTIME_DIR 2>/dev/null || true

# A system bus of the session's own, which knows no services: the shell's
# calls to logind and the like fail, and it goes on.
session_bare_bus_config "$workdir/system-bus.conf" system
setsid dbus-daemon --config-file="$workdir/system-bus.conf" --nofork --nopidfile \
    --print-address=3 3>"$workdir/system-bus.address" >"$workdir/system-bus.log" 2>&1 &
started $!
for _ in $(seq 1 100); do
    [ -s "$workdir/system-bus.address" ] && break
    sleep 0.05
done
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$workdir/system-bus.address")
[ -n "$DBUS_SYSTEM_BUS_ADDRESS" ] || { echo "the private system bus did not start" >&2; exit 1; }
export DBUS_SYSTEM_BUS_ADDRESS

session_start_pipewire

# The shell's settings before it starts: the test session's extension on, no
# animations (a screenshot's flash would stand in the next one), windows
# placed by the shell until a test places them.
extension=zarbix-test-shell@zarbix
mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions/$extension"
cp "$here/gnome-test-shell/metadata.json" "$here/gnome-test-shell/extension.js" \
    "$XDG_DATA_HOME/gnome-shell/extensions/$extension/"
gsettings set org.gnome.shell enabled-extensions "['$extension']"
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.desktop.interface enable-animations false

LIBGL_ALWAYS_SOFTWARE=1 setsid gnome-shell --headless --wayland --no-x11 \
    --virtual-monitor 1600x1000 >"$workdir/gnome-shell.log" 2>&1 &
started $!
session_wait_for_compositor gnome-shell "$workdir/gnome-shell.log"
dbus-update-activation-environment WAYLAND_DISPLAY 2>/dev/null || true

# Ready once the extension is on the bus and the overview is gone.
ready=0
for _ in $(seq 1 600); do
    overview=$(gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null || true)
    if [ "$overview" = "(<false>,)" ] &&
        gdbus introspect --session --dest org.zarbix.TestShell --object-path /org/zarbix/TestShell \
            >/dev/null 2>&1; then
        ready=1
        break
    fi
    kill -0 "${session_pids[-1]}" 2>/dev/null || break
    sleep 0.1
done
[ "$ready" = 1 ] || { cat "$workdir/gnome-shell.log" >&2; echo "GNOME Shell did not come to its desktop" >&2; exit 1; }

if [ "$ask" = 0 ]; then
    gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
        --object-path /org/freedesktop/impl/portal/PermissionStore \
        --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
        screenshot true screenshot '' "['yes']" >/dev/null
fi

setsid /usr/libexec/xdg-desktop-portal-gnome >"$workdir/portal-gnome.log" 2>&1 &
started $!
GDK_BACKEND=wayland setsid /usr/libexec/xdg-desktop-portal-gtk >"$workdir/portal-gtk.log" 2>&1 &
started $!
setsid /usr/libexec/xdg-desktop-portal -r >"$workdir/portal.log" 2>&1 &
started $!
session_wait_for_portal Screenshot ScreenCast

export ZARBIX_WAYLAND_DESKTOP=gnome
[ "$ask" = 1 ] && export ZARBIX_WAYLAND_SCREENSHOTS_ASK=1
session_run_command "$@"
