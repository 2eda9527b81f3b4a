#!/usr/bin/env bash
# Makes docs/window.png, the README's picture of the window: Zarbix started on
# the sample board under a private X server (scripts/with-x11.sh); a double
# click on the best move selects it, which shows its markers, and opens it.
# LANGUAGE is the window's `language` (ru, the default, or en).
#   scripts/readme-screenshot.sh [OUT.png [LANGUAGE]]
#   scripts/readme-screenshot.sh docs/window-en.png en
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/window.png}
language=${2:-ru}

if [ -z "${ZARBIX_SCREENSHOT_INSIDE:-}" ]; then
    cmake --build build --target zarbix zarbix-screenshot zarbix-data >/dev/null
    ZARBIX_SCREENSHOT_INSIDE=1 exec scripts/with-x11.sh "$0" "$out" "$language"
fi

# A private copy of the data folder speaking LANGUAGE.
data=$(mktemp -d "${TMPDIR:-/tmp}/zarbix-screenshot.XXXXXX")
cp build/bin/data/* "$data/"
sed -i "/^\[main\]/a language=$language" "$data/config.ini"
build/bin/zarbix --data "$data" --board data/sample-board.txt &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
window=$(xdotool search --sync --onlyvisible --name "^Zarbix v" | head -n1)
sleep 2 # the search at the saved depth, and the window's placing

# The client area's place on the screen, and the frame around it.
client() { xwininfo -id "$window" | awk -v key="$1" '$0 ~ key {print $NF}'; }
x=$(client "Absolute upper-left X")
y=$(client "Absolute upper-left Y")
width=$(client "Width")
height=$(client "Height")
read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')

# The tree view lies at (348, 53); its first row is 18 pixels high.
xdotool mousemove $((x + 420)) $((y + 62)) click --repeat 2 --delay 80 1
sleep 0.5
xdotool mousemove $((x + 700)) $((y + 330)) # off the rows and the board picture
sleep 1

build/bin/zarbix-screenshot $((x - fl)) $((y - ft)) $((width + fl + fr)) $((height + ft + fb)) "$out"
echo "$out"
