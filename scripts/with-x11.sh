#!/usr/bin/env bash
# Runs a command on a private X server: Xvfb on a free display with the
# openbox window manager, two monitors side by side on one 2304 x 1024 root:
#   left  monitor 1280 x 1024 at (0, 0)
#   right monitor 1024 x  768 at (1280, 0)
# so the root area right of x = 1280 and below y = 768 lies on no monitor.
# Exits with the command's exit code; the server and the window manager are
# stopped in every case. Nothing of the caller's display or runtime folder
# ($XDG_RUNTIME_DIR) is used.
#
#   scripts/with-x11.sh ctest --test-dir build
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi

workdir=$(mktemp -d "${TMPDIR:-/tmp}/zarbix-x11.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
# A runtime folder of its own: local sockets of programs under test (the
# `zarbix --capture` channel) meet nothing of the caller's session.
mkdir -m 700 "$workdir/runtime"
export XDG_RUNTIME_DIR="$workdir/runtime"

# Xvfb picks a free display itself and writes its number once it accepts
# clients. -noreset keeps the monitors below when the last client leaves.
Xvfb -displayfd 3 -screen 0 2304x1024x24 -nolisten tcp -noreset \
    3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
    [ -s "$workdir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$workdir/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$workdir/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$workdir/display")"

# Two monitors on the one root (RandR 1.5). The left one takes the server's
# output, which removes the automatic monitor covering the whole root.
xrandr --setmonitor zarbix-left 1280/339x1024/271+0+0 screen >/dev/null
xrandr --setmonitor zarbix-right 1024/271x768/203+1280+0 none >/dev/null

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is ready once it names itself on the root window.
for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm_pid" 2>/dev/null || { cat "$workdir/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { echo "openbox did not become ready" >&2; exit 1; }

set +e
"$@"
status=$?
set -e
exit "$status"
