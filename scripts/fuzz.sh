#!/usr/bin/env bash
# Builds the fuzz targets with clang as libFuzzer programs under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-fuzz/), and runs one target, or every
# target one after another, for SECONDS each (60 unless given).
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
# A run works on build-fuzz/corpus/TARGET/ seeded from fuzz/corpus/TARGET/;
# at its end the inputs that reach code the committed ones do not are merged
# into fuzz/corpus/TARGET/, so that the ordinary tests replay them. A failing
# input lands in build-fuzz/crashes/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
seconds=${2:-60}

# libFuzzer's driver comes with clang's runtime libraries; only fuzzing needs
# them, so scripts/install-deps.sh does not install them.
packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Every target has a corpus folder; that list is the list of targets.
all=()
for folder in fuzz/corpus/*/; do all+=("$(basename "$folder")"); done
if [ "$target" = all ]; then
    targets=("${all[@]}")
elif [ -d "fuzz/corpus/$target" ]; then
    targets=("$target")
else
    echo "unknown target \"$target\"; one of: all ${all[*]}" >&2
    exit 2
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZARBIX_FUZZ=ON -DZARBIX_BUILD_TESTS=OFF -DZARBIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# A single input may take this long (seconds) and this much memory (MB)
# before libFuzzer calls it a hang or a leak of memory. Most inputs take
# milliseconds; the time allows for a machine busy with other work, where a
# niced run gets a small share of a core. Teaching from regions that cover
# the whole cell takes a second in a Release build, a minute here.
declare -A timeout=([board_finder]=120 [mask_maker]=300)
declare -A rss=([board_finder]=2560)
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan-suppressions.txt":print_suppressions=0
for t in "${targets[@]}"; do
    work=build-fuzz/corpus/$t crashes=build-fuzz/crashes/$t
    mkdir -p "$work" "$crashes"
    echo "== $t for ${seconds}s"
    status=0
    build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout="${timeout[$t]:-60}" \
        -rss_limit_mb="${rss[$t]:-2048}" -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$t" || status=$?
    # Edges only, not how often each runs: the committed corpus stays small,
    # build-fuzz/corpus/ keeps the rest for the next run.
    build-fuzz/fuzz/fuzz_"$t" -merge=1 -use_counters=0 -timeout="${timeout[$t]:-60}" \
        -rss_limit_mb="${rss[$t]:-2048}" "fuzz/corpus/$t" "$work" 2>&1 | tail -n 1
    [ "$status" -eq 0 ] || { echo "$t failed: see $crashes/" >&2; exit "$status"; }
done
