#!/usr/bin/env python3
"""Times the program against a baseline program, side by side in one run: what reading the
central directory first costs. The baseline is a Release build of an earlier commit (the
one before the walk learnt from the directory, 7dc1390), built by bench/baseline.py.

Both programs, and `unzip -Z1`, run in turns on tiny-1000000 (bench/make-archives.py):
`list`, and `touch --epoch` with another epoch every run, so that every run rewrites every
header; then `touch -r` of the 2,000-jar tree of bench/jobs-bench.py. Times are medians of
RUNS runs (min-max beside them).

Usage: directory-bench.py BUILD_DIR BASELINE_COMMIT [--markdown FILE]
"""
import argparse
import os
import shutil
import subprocess
import sys

from baseline import baseline_program
from benchrun import fresh_copy, in_turns, jobs_bench, ms, spread, table

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS = 5
EPOCH = 1700000000


def row(what, times, name, baseline):
    median, low, high = spread(times[name])
    ratio = median / spread(times[baseline])[0] if baseline else None
    return [what, name, f"{ms(median)} ({ms(low)}-{ms(high)})", f"{ratio:.2f}x" if ratio else "-"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("baseline_commit")
    parser.add_argument("--markdown")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    ours, theirs = os.path.join(build, "cli", "stampora"), baseline_program(build, args.baseline_commit)
    archives = os.path.join(build, "archives")
    subprocess.run([sys.executable, os.path.join(HERE, "make-archives.py"), archives, "tiny-1000000.zip"], check=True)
    source = os.path.join(archives, "tiny-1000000.zip")
    work = {p: os.path.join(build, f"directory-bench-{n}.zip") for n, p in (("ours", ours), ("baseline", theirs))}
    for path in work.values():
        fresh_copy(source, path)

    listing = in_turns({
        "stampora": lambda turn: [ours, "list", source],
        "baseline": lambda turn: [theirs, "list", source],
        "unzip -Z1": lambda turn: ["unzip", "-Z1", source],
    }, RUNS)
    touching = in_turns({
        "stampora": lambda turn: [ours, "touch", "-q", "--epoch", str(EPOCH + turn * 86400), work[ours]],
        "baseline": lambda turn: [theirs, "touch", "-q", "--epoch", str(EPOCH + turn * 86400), work[theirs]],
    }, RUNS)
    tree = jobs_bench().make_tree(build)
    copies = {}
    for name in ("stampora", "baseline"):
        copies[name] = os.path.join(build, f"directory-bench-tree-{name}")
        shutil.rmtree(copies[name], ignore_errors=True)
        shutil.copytree(tree, copies[name])
    jars = in_turns({
        "stampora": lambda turn: [ours, "touch", "-q", "-r", "--epoch", str(EPOCH + turn * 86400), copies["stampora"]],
        "baseline": lambda turn: [theirs, "touch", "-q", "-r", "--epoch", str(EPOCH + turn * 86400),
                                  copies["baseline"]],
    }, RUNS)
    for copy in copies.values():
        shutil.rmtree(copy)

    rows = [row("list tiny-1000000", listing, name, "baseline") for name in listing]
    rows += [row("touch tiny-1000000", touching, name, "baseline") for name in touching]
    rows += [row("touch -r, 2,000 jars", jars, name, "baseline") for name in jars]
    unzip = spread(listing["unzip -Z1"])[0] / spread(listing["stampora"])[0]
    report = table(["what", "program", "ms (min-max)", "against the baseline"], rows)
    report += "\n\n" + table(["target", "measured", "met"], [
        ["touch tiny-1000000 within 1.1x of the baseline", rows[3][3], "yes" if float(rows[3][3][:-1]) <= 1.1 else "NO"],
        ["touch -r of 2,000 jars within 1.1x of the baseline", rows[5][3],
         "yes" if float(rows[5][3][:-1]) <= 1.1 else "NO"],
        ["list tiny-1000000 within 1.5x of the baseline", rows[0][3], "yes" if float(rows[0][3][:-1]) <= 1.5 else "NO"],
        ["list tiny-1000000 at least 3x faster than unzip -Z1", f"{unzip:.2f}x", "yes" if unzip >= 3 else "NO"],
    ])
    print(report)
    if args.markdown:
        with open(args.markdown, "a") as f:
            f.write("\n## The directory read first, against the baseline\n\n" + report + "\n")


if __name__ == "__main__":
    sys.exit(main())
