#!/usr/bin/env bash
# Runs a command while two CPU-bound processes run beside it, as on a machine
# busy with other work: tests that pass so wait for what they need, not for a
# time. Exits with the command's exit code. The hogs are stopped when the
# command ends, when this script is interrupted, and (by their parent-death
# signal) even when it is killed.
#
#   scripts/with-cpu-hogs.sh scripts/with-x11.sh ctest --test-dir build -L window
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi

# Two: as many as the cores of the machine the tests are usually run on, so
# that every thread of the tests has to share a core.
hog_count=2

hogs=()
stop_hogs() {
    for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null; done
}
trap stop_hogs EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for ((i = 0; i < hog_count; ++i)); do
    setpriv --pdeathsig KILL sh -c 'while :; do :; done' &
    hogs+=("$!")
done

"$@"
