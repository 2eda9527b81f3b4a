#!/usr/bin/env bash
# Starts the window program ZARBIX, sets the depth ("Прогноз:") to LEVEL with
# real key presses and clicks "Сохранить", then waits until CONFIG holds the
# new level and ends the program. Run it on an X server with a window manager
# (scripts/with-x11.sh).
#
#   save_in_window.sh ZARBIX LEVEL CONFIG
set -euo pipefail
zarbix=$1 level=$2 config=$3

# The window's size follows its content, font and language, so the depth's
# spin edit is reached as a user reaches it without the mouse: a click in the
# middle of the window lands in the tree, and the tab order goes on through
# the two move-kind groups and the five point weights to the depth, then to
# the save button (ui/form_main.cpp, SetTabOrder).
tabs_from_tree_to_level=8

"$zarbix" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 600); do
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^Zarbix' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "zarbix ended before showing its window" >&2; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "no Zarbix window appeared" >&2; exit 1; }

# A busy machine may show the window before it takes input: the edit and the
# save are tried again until the file holds the level.
for _ in 1 2 3 4 5; do
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    for _ in $(seq 1 "$tabs_from_tree_to_level"); do xdotool key --clearmodifiers Tab; done
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 "$level"
    xdotool key --clearmodifiers Tab space
    for _ in $(seq 1 100); do
        grep -qx "level=$level" "$config" 2>/dev/null && exit 0
        sleep 0.1
    done
done
echo "the save did not reach $config" >&2
exit 1
