#!/usr/bin/env bash
# zarbix-cli built without Qt: configures the sources with ZARBIX_QT=OFF in a
# folder of its own and builds zarbix-cli alone. Qt is neither looked for nor
# linked, the analysis of the sample board is the full build's, and every
# picture command says that the build leaves it out and fails.
#
#   without_qt_test.sh SOURCE_DIR FULL_BUILD_DIR
set -euo pipefail
src=$1
full=$2/bin/zarbix-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARBIX_QT=OFF >/dev/null
! grep -q '^Qt6_DIR' "$work/build/CMakeCache.txt" || fail "the configuration without Qt looked for Qt"
cmake --build "$work/build" --target zarbix-cli >/dev/null
lean=$work/build/bin/zarbix-cli
! ldd "$lean" | grep -i 'libQt' || fail "zarbix-cli without Qt links Qt"

# The same settings for both, whatever a build folder's config.ini holds.
analyze=(analyze --config "$src/data/config.ini" --format json "$src/data/sample-board.txt")
"$full" "${analyze[@]}" >"$work/full.json"
"$lean" "${analyze[@]}" >"$work/lean.json"
[ -s "$work/full.json" ] || fail "the full build printed no analysis"
cmp -s "$work/full.json" "$work/lean.json" || fail "the analyses differ"

for command in render locate recognize teach; do
    status=0
    "$lean" "$command" "$src/data/sample-board.txt" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "$command exited with $status, not 1"
    grep -q "^zarbix-cli $command: this build leaves out the picture commands" "$work/err" ||
        fail "$command said: $(cat "$work/err")"
done
echo "zarbix-cli without Qt: the same analysis, the picture commands left out"
