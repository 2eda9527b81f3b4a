#!/usr/bin/env bash
# Median search statistics of zarbix-cli analyze --stats over repeated runs.
#   bench/search_stats.sh [RUNS] [analyze options...]
# e.g. bench/search_stats.sh 9 --depth 4 --kinds exchange,detonation,shift,aattack,ritual
set -euo pipefail
cd "$(dirname "$0")/.."
cli=build/bin/zarbix-cli
runs=${1:-9}
shift || true
for board in bench/boards/*.txt; do
    for _ in $(seq "$runs"); do "$cli" analyze --stats "$@" "$board"; done |
        python3 -c '
import json, statistics, sys
rows = [json.loads(line) for line in sys.stdin]
ms = statistics.median(r["ms"] for r in rows)
r = rows[0]
print("%s: median %.1f ms over %d runs, %d results %s, %d evaluations, peak %d KiB"
      % (sys.argv[1], ms, len(rows), r["results"], r["perLevel"], r["evaluations"], r["peakKiB"]))
' "$board"
done
