#!/usr/bin/env python3
"""Compares `zarbix-cli analyze` of this tree with that of an earlier commit.

Builds zarbix-cli from the given commit (in a detached worktree under --work)
and from this tree, then analyzes the same random boards with both: JSON, every
depth from 1 to --max-depth, all five kinds, with and without --blood, under
odd point weights drawn per board. Each output is hashed; any difference is
listed with the command that shows it. Not part of the tests: it takes long.

  bench/compare_outputs.py --base dd662ed --boards 2000 --jobs 2

The boards mix full positions (a few: their deep trees are large) with
positions holding holes and floating cells,
every multiplier (0, 1, 3, 5), exploding skulls and boards with lines already
on them. The hashes of the earlier commit are kept in --work and reused when
the same commit, boards and options are compared again.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import random
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KINDS = "exchange,detonation,shift,aattack,ritual"


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def build(source, build_dir):
    """Configures and builds zarbix-cli with its data folder; returns the program."""
    if not os.path.exists(os.path.join(build_dir, "build.ninja")):
        run(["cmake", "-S", source, "-B", build_dir, "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Release", "-DZARBIX_BUILD_TESTS=OFF",
             "-DZARBIX_BUILD_BENCH=OFF"], stdout=subprocess.DEVNULL)
    run(["nice", "cmake", "--build", build_dir, "--target", "zarbix-cli", "zarbix-data"],
        stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bin", "zarbix-cli")


def random_board(rng):
    letters = ".rbgs"
    # Share of non-empty cells. A full board's depth-5 tree prints some hundred
    # megabytes of JSON, so most boards hold fewer gems.
    fill = rng.choices([1.0, 0.9, 0.75, 0.6, 0.45], [4, 20, 30, 26, 20])[0]
    kinds = rng.choice([4, 4, 3])  # fewer kinds make more lines
    rows = []
    for _ in range(6):
        cells = []
        for _ in range(6):
            kind = letters[rng.randint(1, kinds)] if rng.random() < fill else "."
            if kind == "s" and rng.random() < 0.25:
                count = "5"
            else:
                count = rng.choice(["", "", "", "", "3", "5", "0", "1"])
            cells.append(kind + count)
        rows.append(" ".join(cells))
    return "\n".join(rows) + "\n"


def odd_points(rng):
    return ",".join(str(rng.randrange(-31, 32, 2)) for _ in range(4)) + "," + str(
        rng.randrange(1, 402, 2))


def cases(boards, seed, max_depth):
    rng = random.Random(seed)
    for b in range(boards):
        board, points = random_board(rng), odd_points(rng)
        for depth in range(1, max_depth + 1):
            for blood in (False, True):
                yield (b, board, points, depth, blood)


def hashed_run(args):
    """Runs a program; returns "CODE SIZE SHA256 STDERR" of its run and output."""
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    digest, size = hashlib.sha256(), 0
    for chunk in iter(lambda: proc.stdout.read(1 << 20), b""):
        digest.update(chunk)
        size += len(chunk)
    err = proc.stderr.read()
    proc.wait()
    return "%d %d %s %s" % (proc.returncode, size, digest.hexdigest(), err.decode()[:200])


def analyze(cli, work, case):
    b, board, points, depth, blood = case
    path = os.path.join(work, "boards", "%05d.txt" % b)
    return hashed_run([cli, "analyze", "--format", "json", "--depth", str(depth), "--kinds", KINDS,
                       "--points", points] + (["--blood"] if blood else []) + [path])


def hashes(cli, work, all_cases, jobs):
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(lambda c: analyze(cli, work, c), all_cases))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--base", required=True, help="commit to compare with")
    p.add_argument("--boards", type=int, default=2000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--max-depth", type=int, default=5)
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("--work", default="/tmp/zarbix-compare")
    p.add_argument("--base-source", help="an existing checkout of the commit (default: a "
                   "worktree in WORK)")
    a = p.parse_args()

    os.makedirs(os.path.join(a.work, "boards"), exist_ok=True)
    base = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", a.base], check=True,
                          capture_output=True, text=True).stdout.strip()
    base_src = a.base_source or os.path.join(a.work, "base-" + base)
    if not os.path.exists(base_src):
        run(["git", "-C", ROOT, "worktree", "add", "--detach", base_src, base],
            stdout=subprocess.DEVNULL)
    base_cli = build(base_src, os.path.join(base_src, "build"))
    head_cli = build(ROOT, os.path.join(a.work, "head-build"))

    all_cases = list(cases(a.boards, a.seed, a.max_depth))
    for b, board, *_ in all_cases:
        with open(os.path.join(a.work, "boards", "%05d.txt" % b), "w") as f:
            f.write(board)

    key = "%s-%d-%d-%d.json" % (base, a.boards, a.seed, a.max_depth)
    cache = os.path.join(a.work, key)
    if os.path.exists(cache):
        with open(cache) as f:
            base_hashes = json.load(f)
    else:
        base_hashes = hashes(base_cli, a.work, all_cases, a.jobs)
        with open(cache, "w") as f:
            json.dump(base_hashes, f)
    head_hashes = hashes(head_cli, a.work, all_cases, a.jobs)

    differ = [(c, x, y) for c, x, y in zip(all_cases, base_hashes, head_hashes) if x != y]
    failed = [h for h in head_hashes if not h.startswith("0 ")]
    total = sum(int(h.split()[1]) for h in head_hashes)
    print("%d boards, %d runs per program (depths 1-%d, with and without --blood), "
          "%.1f MB of JSON each: %d differ, %d failed"
          % (a.boards, len(all_cases), a.max_depth, total / 1e6, len(differ), len(failed)))
    for (b, board, points, depth, blood), x, y in differ[:10]:
        print("board %s --depth %d --points %s%s\n  %s\n  %s"
              % (os.path.join(a.work, "boards", "%05d.txt" % b), depth, points,
                 " --blood" if blood else "", x, y))
    return 1 if differ or failed else 0


if __name__ == "__main__":
    sys.exit(main())
