#!/usr/bin/env python3
"""Times `stampora touch -r` over a tree of 2,000 jars of 200 entries each, one worker
against the default (one per core), and prints the ratio.

The tree is made once in BUILD_DIR/jobs-tree by Python's zipfile (made again when this
script changes), and timed there, on the build's disk, and in a copy in /dev/shm (memory),
where the file system's journal takes no part. Each run sets every entry to another epoch
than the run before, so every run rewrites every header. Times are medians of RUNS runs of
each, taken in turns.

Usage: jobs-bench.py BUILD_DIR [--markdown FILE]
"""
import argparse
import hashlib
import os
import shutil
import sys
import zipfile

from benchrun import run_once, spread

JARS = 2000
ENTRIES = 200
RUNS = 5


def make_tree(build):
    tree = os.path.join(build, "jobs-tree")
    stamp = os.path.join(tree, ".made-by")
    with open(__file__, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    if os.path.exists(stamp) and open(stamp).read() == digest:
        return tree
    shutil.rmtree(tree, ignore_errors=True)
    for j in range(JARS):
        folder = os.path.join(tree, "module-%02d" % (j % 40), "lib")
        os.makedirs(folder, exist_ok=True)
        with zipfile.ZipFile(os.path.join(folder, "part-%04d.jar" % j), "w", zipfile.ZIP_DEFLATED) as z:
            for e in range(ENTRIES):
                info = zipfile.ZipInfo("org/example/m%d/Class%03d.class" % (j, e), (2020, 1, 2, 3, 4, 6))
                z.writestr(info, b"\xca\xfe\xba\xbe" + bytes(e % 251 for _ in range(300)))
    with open(stamp, "w") as f:
        f.write(digest)
    return tree


def run(stampora, tree, jobs, epoch):
    command = [stampora, "touch", "-q", "-r", "--epoch", str(epoch), tree]
    if jobs:
        command[2:2] = ["-j", str(jobs)]
    return run_once(command)[0]


def measure(stampora, tree):
    run(stampora, tree, 0, 1600000000)  # warms the page cache
    times = {1: [], 0: []}
    epoch = 1600000000
    for _ in range(RUNS):
        for jobs in times:
            epoch += 86400
            times[jobs].append(run(stampora, tree, jobs, epoch))
    return times


def table(where, times):
    (one, one_min, one_max), (default, default_min, default_max) = spread(times[1]), spread(times[0])
    return [
        "| %s | %.3f (%.3f-%.3f) | %.3f (%.3f-%.3f) | %.2fx |"
        % (where, one, one_min, one_max, default, default_min, default_max, one / default)
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--markdown")
    args = parser.parse_args()
    stampora = os.path.join(args.build, "cli", "stampora")
    tree = make_tree(args.build)
    lines = [
        "| tree on | -j 1, s | default (%d cores), s | -j 1 / default |" % os.cpu_count(),
        "|---|---|---|---|",
    ]
    lines += table("disk (build tree)", measure(stampora, tree))
    if os.path.isdir("/dev/shm"):
        copy = os.path.join("/dev/shm", "stampora-jobs-tree-%d" % os.getpid())
        shutil.copytree(tree, copy)
        try:
            lines += table("memory (/dev/shm)", measure(stampora, copy))
        finally:
            shutil.rmtree(copy)
    lines += ["", "Target: the default at least 4x faster than -j 1."]
    print("\n".join(lines))
    if args.markdown:
        with open(args.markdown, "a") as f:
            f.write("\n## Workers: touch -r over %d jars of %d entries\n\n" % (JARS, ENTRIES))
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main())
