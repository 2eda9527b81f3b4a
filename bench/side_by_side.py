#!/usr/bin/env python3
"""Search statistics of two zarbix-cli builds, side by side in one run.

  bench/side_by_side.py OLD_CLI NEW_CLI [--runs 7] [--depths 4,5,6,7] [BOARD...]

For every board (default: bench/boards/*.txt) and depth, both programs run
`analyze --stats` with all five kinds, alternately, RUNS times each. Printed
per program: the median milliseconds, the results, evaluations per second
(at the median time), and bytes per result: the growth of peak memory from a
depth-1 run of the same board over the extra results. The last column is the
old median time over the new one.
"""
import argparse
import glob
import json
import os
import statistics
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KINDS = "exchange,detonation,shift,aattack,ritual"


def stats(cli, board, depth):
    out = subprocess.run([cli, "analyze", "--stats", "--depth", str(depth), "--kinds", KINDS,
                          board], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("boards", nargs="*")
    p.add_argument("--runs", type=int, default=7)
    p.add_argument("--depths", default="4,5,6,7")
    a = p.parse_args()
    boards = a.boards or sorted(glob.glob(os.path.join(ROOT, "bench", "boards", "*.txt")))
    depths = [int(d) for d in a.depths.split(",")]
    clis = {"old": a.old, "new": a.new}

    print("| board | depth | old ms | new ms | old results | new results | old eval/s | "
          "new eval/s | old B/result | new B/result | speed-up |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for board in boards:
        base = {k: stats(cli, board, 1) for k, cli in clis.items()}
        for depth in depths:
            runs = {k: [] for k in clis}
            for _ in range(a.runs):
                for k, cli in clis.items():
                    runs[k].append(stats(cli, board, depth))
            row = {}
            for k in clis:
                r = runs[k]
                ms = statistics.median(x["ms"] for x in r)
                peak = statistics.median(x["peakKiB"] for x in r)
                extra = r[0]["results"] - base[k]["results"]
                row[k] = (ms, r[0]["results"], r[0]["evaluations"] / ms * 1000,
                          (peak - base[k]["peakKiB"]) * 1024 / extra if extra > 0 else 0)
            o, n = row["old"], row["new"]
            print("| %s | %d | %.1f | %.1f | %d | %d | %.2fM | %.2fM | %.0f | %.0f | %.2fx |"
                  % (os.path.basename(board), depth, o[0], n[0], o[1], n[1], o[2] / 1e6,
                     n[2] / 1e6, o[3], n[3], o[0] / n[0]))


if __name__ == "__main__":
    main()
