#!/usr/bin/env python3
"""Checks that `zarbix-cli analyze` prints the same JSON on 1, 2 and 4 threads.

  bench/compare_threads.py [--boards 500] [--max-depth 5] [--threads 1,2,4] [--jobs 2]

Every random board (the mix of compare_outputs.py: full and holed positions,
every multiplier, odd point weights, --blood on every other board) is
analyzed at each depth from 1 to --max-depth with all five kinds, once per
thread count; the outputs are hashed and must be byte for byte the same.
Prints one line of totals and the first differences, whose boards it keeps;
exit code 1 on any.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_outputs import KINDS, ROOT, hashed_run, odd_points, random_board  # noqa: E402


def analyze(cli, path, points, depth, blood, threads):
    return hashed_run([cli, "analyze", "--format", "json", "--depth", str(depth), "--kinds", KINDS,
                       "--points", points, "--threads", str(threads)] +
                      (["--blood"] if blood else []) + [path])


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--cli", default=os.path.join(ROOT, "build", "bin", "zarbix-cli"))
    p.add_argument("--boards", type=int, default=500)
    p.add_argument("--seed", type=int, default=17)
    p.add_argument("--max-depth", type=int, default=5)
    p.add_argument("--threads", default="1,2,4")
    p.add_argument("--jobs", type=int, default=2)
    a = p.parse_args()
    threads = [int(t) for t in a.threads.split(",")]

    work = tempfile.mkdtemp(prefix="zarbix-threads-")
    rng = random.Random(a.seed)
    cases = []
    for b in range(a.boards):
        path = os.path.join(work, "%04d.txt" % b)
        with open(path, "w") as f:
            f.write(random_board(rng))
        points = odd_points(rng)
        for depth in range(1, a.max_depth + 1):
            cases.append((path, points, depth, b % 2 == 1))

    runs = [(c, t) for c in cases for t in threads]
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        outputs = list(pool.map(lambda r: analyze(a.cli, *r[0], r[1]), runs))
    by_case = {}
    for (case, t), out in zip(runs, outputs):
        by_case.setdefault(case, {})[t] = out
    # An output is "CODE SIZE SHA256 STDERR"; a run fails on a code or a message.
    differ = [(c, o) for c, o in by_case.items() if len(set(o.values())) != 1]
    failed = [o for o in outputs if not o.startswith("0 ") or o.split(" ", 3)[3]]
    total = sum(int(o.split()[1]) for o in outputs)
    print("%d boards, %d cases (depths 1-%d) on %s threads, %.1f MB of JSON: %d differ, %d failed"
          % (a.boards, len(cases), a.max_depth, a.threads, total / 1e6, len(differ), len(failed)))
    for (path, points, depth, blood), o in differ[:10]:
        print("%s --depth %d --points %s%s: %s" % (path, depth, points,
                                                 " --blood" if blood else "",
                                                 o))
    for o in failed[:10]:
        print("failed:", o)
    if differ or failed:
        return 1
    shutil.rmtree(work)  # the boards are kept only to show a difference
    return 0


if __name__ == "__main__":
    sys.exit(main())
