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

if [ "$(id -u)" -eq 0 ] && [ -z "${ZARBIX_WAYLAND_INNER:-}" ]; then
    user=zarbix-wayland
    id "$user" >/dev/null 2>&1 || useradd --system --create-home --shell /usr/sbin/nologin "$user"
    # A build tree the user cannot reach (under a private home, say) cannot be
    # run from there: say so, and exit with the code ctest reads as skipped.
    for arg in "$@"; do
        if [[ "$arg" == /* && -e "$arg" ]] && ! runuser -u "$user" -- test -r "$arg"; then
            echo "$0: the user $user cannot read $arg; put the build tree where it can" >&2
            exit 77
        fi
    done
    # The command's working folder and output (screenshots) stay the caller's.
    exec runuser -u "$user" -- env ZARBIX_WAYLAND_INNER=1 HOME="$(getent passwd "$user" | cut -d: -f6)" \
        PATH="$PATH" bash "$(readlink -f "$0")" $([ "$portal" = 0 ] && echo --no-portal) "$@"
fi

# Inside the bus session: the compositor, pipewire and the portals, then the command.
if [ -z "${ZARBIX_WAYLAND_BUS:-}" ]; then
    workdir=$(mktemp -d "${TMPDIR:-/tmp}/zarbix-wayland.XXXXXX")
    chmod 700 "$workdir"
    mkdir -m 700 "$workdir/runtime"
    export XDG_RUNTIME_DIR="$workdir/runtime"
    unset DISPLAY XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    # Without the portal the bus may not start one on demand either: a bus
    # of its own that knows no services.
    bus_config=()
    if [ "$portal" = 0 ]; then
        mkdir "$workdir/no-services"
        cat >"$workdir/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$workdir</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$workdir/no-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
        bus_config=(--config-file="$workdir/bus.conf")
    fi
    set +e
    ZARBIX_WAYLAND_BUS=1 ZARBIX_WAYLAND_DIR="$workdir" ZARBIX_WAYLAND_PORTAL="$portal" \
        dbus-run-session "${bus_config[@]}" -- bash "$(readlink -f "$0")" "$@"
    set -e
    # The command's own exit code, as the session wrote it down: the session's
    # end may take the inner shell with it. Services it could not stop go now.
    status=$(cat "$workdir/status" 2>/dev/null || echo 1)
    for pid in $(cat "$workdir/pids" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    rm -rf "$workdir"
    exit "$status"
fi

workdir="$ZARBIX_WAYLAND_DIR"
pids=()
# Notes a service started: it is stopped at the end.
started() {
    pids+=("$1")
    echo "$1" >>"$workdir/pids"
}
# Stops the services, last started first; one that does not end within two
# seconds of SIGTERM is killed.
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[$i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 1 20); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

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
for _ in $(seq 1 200); do
    socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v lock | head -n1 || true)
    [ -n "$socket" ] && break
    kill -0 "${pids[0]}" 2>/dev/null || { cat "$workdir/sway.log" >&2; echo "sway did not start" >&2; exit 1; }
    sleep 0.05
done
[ -n "${socket:-}" ] || { echo "sway gave no Wayland socket" >&2; exit 1; }
export WAYLAND_DISPLAY="$socket"
export XDG_CURRENT_DESKTOP=sway:GNOME XDG_SESSION_TYPE=wayland
export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.* 2>/dev/null | head -n1)
dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR SWAYSOCK 2>/dev/null || true

if [ "$ZARBIX_WAYLAND_PORTAL" = 1 ]; then
    # pipewire and wireplumber keep their state beside the session, never in
    # the user's home; their sockets are in the private runtime folder.
    export XDG_STATE_HOME="$workdir/state" XDG_CONFIG_HOME="$workdir/config"
    mkdir -p "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
    setsid pipewire >"$workdir/pipewire.log" 2>&1 &
    started $!
    export ZARBIX_WAYLAND_PIPEWIRE_PID=$!
    for _ in $(seq 1 200); do
        [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break
        sleep 0.05
    done
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || { cat "$workdir/pipewire.log" >&2; echo "pipewire did not start" >&2; exit 1; }
    setsid wireplumber >"$workdir/wireplumber.log" 2>&1 &
    started $!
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
    # Ready once the portal offers the Screenshot and ScreenCast interfaces.
    ready=0
    for _ in $(seq 1 200); do
        interfaces=$(gdbus introspect --session --dest org.freedesktop.portal.Desktop \
            --object-path /org/freedesktop/portal/desktop 2>/dev/null || true)
        if grep -q org.freedesktop.portal.Screenshot <<<"$interfaces" &&
            grep -q org.freedesktop.portal.ScreenCast <<<"$interfaces"; then
            ready=1
            break
        fi
        sleep 0.1
    done
    [ "$ready" = 1 ] || { cat "$workdir"/portal*.log >&2; echo "the screenshot and screen-cast portals did not come up" >&2; exit 1; }
else
    # No portal may be started on demand either.
    export ZARBIX_WAYLAND_NO_PORTAL=1
fi

set +e
"$@"
status=$?
set -e
echo "$status" >"$workdir/status"
exit "$status"
