#!/usr/bin/env python3
"""Runs the benchmark programs of two builds in turns and prints both figures.

    scripts/bench_compare.py OLD_BIN NEW_BIN [--rounds N] NAME...

OLD_BIN and NEW_BIN are the bin folders of two builds (each with the base
event files its benchmarks copy: scripts/bench.sh builds them). Each round
runs every named program once from each folder, the older first in odd
rounds and the newer first in even ones, so that a change of the machine's
load during the sitting falls on both alike. For every benchmark both builds
have, it prints the median over the rounds of each program's own median,
both figures side by side, and new / old. The exit status is 0 when every
program ran; the figures are for a reader to judge (a ratio near 1 within
the spread of the rounds is no change).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run(bin_dir, name, out_dir, tag, extra):
    out = os.path.join(out_dir, f"{name}.{tag}.json")
    cmd = [os.path.join(bin_dir, name), f"--benchmark_out={out}", "--benchmark_out_format=json", *extra]
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.exists(out):
        raise SystemExit(f"{cmd[0]} wrote no figures (exit {done.returncode})")
    with open(out, encoding="utf-8") as f:
        data = json.load(f)
    medians = {}
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") == "median" and not b.get("error_occurred"):
            # Every figure in microseconds, whatever unit the program prints.
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
            medians[b["run_name"].split("/min_time:")[0]] = b["real_time"] * scale
    return medians


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("old_bin")
    p.add_argument("new_bin")
    p.add_argument("names", nargs="+")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--arg", action="append", default=[], help="an argument given to every program")
    a = p.parse_args()
    figures = {}  # (program, benchmark) -> {"old": [...], "new": [...]}
    with tempfile.TemporaryDirectory(prefix="bench-compare-") as tmp:
        for r in range(a.rounds):
            for name in a.names:
                order = [("old", a.old_bin), ("new", a.new_bin)]
                if r % 2:
                    order.reverse()
                for tag, bin_dir in order:
                    for bench, us in run(bin_dir, name, tmp, tag, a.arg).items():
                        figures.setdefault((name, bench), {"old": [], "new": []})[tag].append(us)
                print(f"round {r + 1} of {a.rounds}: {name} done", file=sys.stderr, flush=True)
    print("| program | benchmark | old (us) | new (us) | new / old | rounds |")
    print("|---|---|---|---|---|---|")
    for (name, bench), f in sorted(figures.items()):
        if not f["old"] or not f["new"]:
            continue
        old = statistics.median(f["old"])
        new = statistics.median(f["new"])
        spread = lambda xs: f"{min(xs):.0f}-{max(xs):.0f}"
        print(f"| {name} | {bench} | {old:.1f} ({spread(f['old'])}) | {new:.1f} ({spread(f['new'])}) |"
              f" {new / old:.2f} | {len(f['old'])} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
