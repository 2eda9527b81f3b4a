#!/usr/bin/env bash
# Runs a command with one more X resource in the X server's resource database
# (as a desktop's font settings set Xft.dpi), and puts the database back as it
# was afterwards, whatever the command's end.
#   scripts/with-x-resource.sh 'Xft.dpi: 144' COMMAND [ARGS...]
set -euo pipefail
resource=$1
shift
[ -n "${DISPLAY:-}" ] || { echo "with-x-resource.sh: no DISPLAY" >&2; exit 1; }

before=$(xrdb -query)
restore() {
    if [ -n "$before" ]; then
        printf '%s\n' "$before" | xrdb -load
    else
        xrdb -remove
    fi
}
trap restore EXIT
printf '%s\n' "$resource" | xrdb -merge
"$@"
