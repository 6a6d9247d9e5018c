#!/usr/bin/env python3
"""Times the touch's three guarantees against what each must at least cost: the floor
programs of ../shared/bench (built here from their sources with cc -O2) and the touch
before the journal (151c751, built by bench/baseline.py), side by side in one run, on the
build's disk, in /dev/shm and on a journaled ext4 in a loop file (where the machine lets
one be mounted; the output says when it does not):

  tiny-1000000 and tiny-100000 (bench/make-archives.py): the default against
  `durablefloor`, `--no-sync` against `durablefloor -k`, `--no-journal` against 151c751
  and against `leanfloor`;
  `touch -r` of the 2,000-jar tree of bench/jobs-bench.py: at -j 1 the default against
  `batchflush ARRANGEMENT 100 1` (not in memory, where nothing waits for a disk),
  `--no-sync` and `--no-journal` against 151c751; in memory the default -j against
  151c751's.

Every run works on a fresh copy of the archive or the tree (copied, then os.sync(), not
timed); the commands of one work and place run in turns, each turn starting one command
further on, RUNS runs after one that warms the page cache: medians (min-max), ms. Beside
them: the flush calls of the tree's touch on disk (strace -f -c), and the journal's bytes
a header, from the journal `--undo-file` keeps, of tiny-100000 and of ut-100000 (extended
times, so stamp and time regions alternate).

Usage: journal-bench.py BUILD_DIR [--floors DIR] [--arrangement onejournal|syncfs]
                        [--runs N] [--markdown FILE]
"""
import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

from baseline import baseline_program
from benchrun import fresh_copy, in_turns, jobs_bench, machine, ms, spread, table

HERE = os.path.dirname(os.path.abspath(__file__))
BEFORE_THE_JOURNAL = "151c751"
EPOCH = "1293840000"  # 2011-01-01 00:00:00 UTC, the floors' stamp
TINY = ("tiny-1000000.zip", "tiny-100000.zip")
FLUSHES = ("fsync", "fdatasync", "sync_file_range", "syncfs", "msync", "sync")
FLOORS = {"leanfloor": [], "durablefloor": ["-lz"], "batchflush": ["-pthread", "-lz"]}
RAM = "RAM (/dev/shm)"
EXT4 = "ext4 in a loop file"


def build_floors(build, sources):
    folder = os.path.join(build, "floors")
    os.makedirs(folder, exist_ok=True)
    for name, libraries in FLOORS.items():
        source = os.path.join(sources, name + ".c")
        if not os.path.isfile(source):
            sys.exit(f"journal-bench.py: {source}: no such floor program (--floors names their folder)")
        subprocess.run(["cc", "-O2", "-o", os.path.join(folder, name), source] + libraries, check=True)
    return {name: os.path.join(folder, name) for name in FLOORS}


def failure(command):
    """None when COMMAND succeeds; else what it said."""
    try:
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    except OSError as error:
        return f"{command[0]}: {error.strerror}"
    said = done.stderr.strip().splitlines()
    return None if done.returncode == 0 else f"{' '.join(command)}: {said[-1] if said else 'exit %d' % done.returncode}"


@contextlib.contextmanager
def loop_ext4(build):
    """A fresh journaled ext4 in a loop file, mounted: (its folder, None), or (None, why not)."""
    image, folder = os.path.join(build, "journal-bench-ext4.img"), os.path.join(build, "journal-bench-ext4")
    sudo = [] if os.geteuid() == 0 else ["sudo", "-n"]
    mkfs = shutil.which("mkfs.ext4", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin") or "mkfs.ext4"
    with open(image, "wb") as f:
        f.truncate(1 << 30)
    os.makedirs(folder, exist_ok=True)
    mounted = False
    try:
        why = failure([mkfs, "-q", "-F", image]) or failure(sudo + ["mount", "-o", "loop", image, folder])
        mounted = why is None
        if mounted and sudo:
            why = failure(sudo + ["chown", f"{os.getuid()}:{os.getgid()}", folder])
        yield (None, why) if why else (folder, None)
    finally:
        if mounted:
            subprocess.run(sudo + ["umount", folder], check=False)
        os.remove(image)


def fresh_tree(tree, copy):
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(tree, copy)
    os.sync()


def tiny_commands(ours, theirs, floors, work):
    touch = [ours, "touch", "-q", "--epoch", EPOCH]
    return {
        "stampora": lambda turn: touch + [work],
        "durablefloor": lambda turn: [floors["durablefloor"], work],
        "stampora --no-sync": lambda turn: touch + ["--no-sync", work],
        "durablefloor -k": lambda turn: [floors["durablefloor"], "-k", work],
        "stampora --no-journal": lambda turn: touch + ["--no-journal", work],
        BEFORE_THE_JOURNAL: lambda turn: [theirs, "touch", "-q", "--epoch", EPOCH, work],
        "leanfloor": lambda turn: [floors["leanfloor"], work],
    }


def tree_commands(ours, theirs, floors, tree, in_memory):
    touch = lambda program, *options: lambda turn: [program, "touch", "-q", "-r", "--epoch", EPOCH, *options, tree]
    commands = {
        "stampora -j 1": touch(ours, "-j", "1"),
        "stampora --no-sync -j 1": touch(ours, "--no-sync", "-j", "1"),
        "stampora --no-journal -j 1": touch(ours, "--no-journal", "-j", "1"),
        BEFORE_THE_JOURNAL + " -j 1": touch(theirs, "-j", "1"),
    }
    if in_memory:
        commands["stampora (default -j)"] = touch(ours)
        commands[BEFORE_THE_JOURNAL + " (default -j)"] = touch(theirs)
    else:
        for arrangement in ("onejournal", "syncfs"):
            commands[f"batchflush {arrangement} 100 1"] = lambda turn, a=arrangement: [
                floors["batchflush"], a, "100", "1", tree]
    return commands


def targets(arrangement):
    """What each place is held to: (work, what, command, against, at most)."""
    held = []
    for name in TINY:
        work = name[:-4]
        held += [
            (work, "default within 1.25x of durablefloor", "stampora", "durablefloor", 1.25),
            (work, "--no-sync within 1.5x of durablefloor -k", "stampora --no-sync", "durablefloor -k", 1.5),
            (work, f"--no-journal within 1.0x of {BEFORE_THE_JOURNAL}", "stampora --no-journal",
             BEFORE_THE_JOURNAL, 1.0),
            (work, "--no-journal within 1.5x of leanfloor", "stampora --no-journal", "leanfloor", 1.5),
        ]
    jars = "2,000 jars"
    held += [
        (jars, f"-j 1: default within 1.25x of batchflush {arrangement} 100 1", "stampora -j 1",
         f"batchflush {arrangement} 100 1", 1.25),
        (jars, f"-j 1: --no-sync at most 0.7x of {BEFORE_THE_JOURNAL}", "stampora --no-sync -j 1",
         BEFORE_THE_JOURNAL + " -j 1", 0.7),
        (jars, f"-j 1: --no-journal at most 0.7x of {BEFORE_THE_JOURNAL}", "stampora --no-journal -j 1",
         BEFORE_THE_JOURNAL + " -j 1", 0.7),
        (jars, f"default -j no slower than {BEFORE_THE_JOURNAL}'s", "stampora (default -j)",
         BEFORE_THE_JOURNAL + " (default -j)", 1.0),
    ]
    return held


def flush_calls(command):
    """The flush calls COMMAND makes, by name, counted by strace."""
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as summary:
        # Stopped at the flushes only, not at every call.
        strace = ["strace", "-f", "-c", "--seccomp-bpf", "-o", summary.name, "-e", "trace=" + ",".join(FLUSHES)]
        subprocess.run(strace + command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        calls = {}
        for line in summary.read().splitlines():
            fields = line.split()
            if fields and fields[-1] in FLUSHES:
                calls[fields[-1]] = int(fields[3])
        return calls


def journal_bytes(ours, floors, archives, folder):
    """Rows: each archive's journal, kept by --undo-file, in bytes a header; durablefloor's beside."""
    rows = []
    for name in ("tiny-100000.zip", "ut-100000.zip"):
        work, record = os.path.join(folder, name), os.path.join(folder, name + ".undo")
        fresh_copy(os.path.join(archives, name), work)
        subprocess.run([ours, "touch", "-q", "--epoch", EPOCH, "--undo-file", record, work], check=True)
        headers = 2 * 100000
        floor = "-"
        if name.startswith("tiny"):
            fresh_copy(os.path.join(archives, name), work)
            subprocess.run([floors["durablefloor"], "-K", work], check=True)
            floor = f"{os.path.getsize(work + '.dfloor-journal') / headers:.2f}"
            os.remove(work + ".dfloor-journal")
        rows.append([name, f"{os.path.getsize(record):,}", f"{headers:,}", f"{os.path.getsize(record) / headers:.2f}",
                     floor])
        os.remove(record)
        os.remove(work)
    return rows


def measure(place, ours, theirs, floors, archives, tree, runs, in_memory):
    """{work: {command: seconds of each run}} in the folder PLACE."""
    times = {}
    for name in TINY:
        work, source = os.path.join(place, name), os.path.join(archives, name)
        times[name[:-4]] = in_turns(tiny_commands(ours, theirs, floors, work), runs, lambda _: fresh_copy(source, work))
        os.remove(work)
    copy = os.path.join(place, "jars")
    times["2,000 jars"] = in_turns(tree_commands(ours, theirs, floors, copy, in_memory), runs,
                                   lambda _: fresh_tree(tree, copy))
    shutil.rmtree(copy)
    return times


def count_flushes(ours, theirs, floors, tree, place):
    """{command: its flush calls by name} of the commands on the tree, in the folder PLACE
    (not 151c751's default -j, which flushes nothing as at -j 1, and under strace takes
    seconds)."""
    copy = os.path.join(place, "jars")
    commands = tree_commands(ours, theirs, floors, copy, False)
    commands["stampora (default -j)"] = tree_commands(ours, theirs, floors, copy, True)["stampora (default -j)"]
    calls = {}
    for name, command in commands.items():
        fresh_tree(tree, copy)
        calls[name] = flush_calls(command(0))
    shutil.rmtree(copy)
    return calls


def report(times, flushes, journals, arrangement):
    """The tables: the times side by side, the targets, the flush calls, the journals' bytes."""
    places = list(times)
    rows = []
    for measured in times.values():
        for work, commands in measured.items():
            rows += [[work, command] for command in commands if [work, command] not in rows]
    for row in rows:
        for place in places:
            runs = times[place].get(row[0], {}).get(row[1])
            row.append("%s (%s-%s)" % tuple(ms(t) for t in spread(runs)) if runs else "-")
    text = table(["work", "command", *(f"{p}, ms" for p in places)], rows)

    met = []
    for work, what, command, against, limit in targets(arrangement):
        cells = []
        for place in places:
            measured = times[place][work]
            if command in measured and against in measured:
                ratio = spread(measured[command])[0] / spread(measured[against])[0]
                cells.append(f"{ratio:.2f}x {'yes' if ratio <= limit else 'NO'}")
            else:
                cells.append("-")
        met.append([f"{work}: {what}"] + cells)
    text += "\n\n" + table(["target", *places], met)
    # sync_file_range only starts the writeback: the others wait for the disk.
    text += "\n\n" + table(["flush calls, 2,000 jars on disk", *FLUSHES, "calls that wait"], [
        [name] + [calls.get(f, 0) for f in FLUSHES] + [sum(calls.values()) - calls.get("sync_file_range", 0)]
        for name, calls in flushes.items()])
    text += "\n\n" + table(["journal kept by --undo-file", "bytes", "headers", "bytes a header",
                              "durablefloor's bytes a header"], journals)
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--floors", default=os.path.join(HERE, "..", "..", "shared", "bench"))
    parser.add_argument("--arrangement", choices=("onejournal", "syncfs"), default="onejournal")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--markdown")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    load_before = os.getloadavg()
    ours = os.path.join(build, "cli", "stampora")
    theirs = baseline_program(build, BEFORE_THE_JOURNAL)
    floors = build_floors(build, os.path.abspath(args.floors))
    archives = os.path.join(build, "archives")
    subprocess.run([sys.executable, os.path.join(HERE, "make-archives.py"), archives, *TINY, "ut-100000.zip"],
                   check=True)
    tree = jobs_bench().make_tree(build)

    disk = os.path.join(build, "journal-bench")
    os.makedirs(disk, exist_ok=True)
    ram = tempfile.mkdtemp(prefix="stampora-journal-bench-", dir="/dev/shm")
    try:
        with loop_ext4(build) as (ext4, no_ext4):
            places = {"disk": (disk, False), RAM: (ram, True), **({EXT4: (ext4, False)} if ext4 else {})}
            times = {name: measure(folder, ours, theirs, floors, archives, tree, args.runs, in_memory)
                     for name, (folder, in_memory) in places.items()}
        flushes = count_flushes(ours, theirs, floors, tree, disk)
        journals = journal_bytes(ours, floors, archives, ram)
    finally:
        shutil.rmtree(ram, ignore_errors=True)

    text = report(times, flushes, journals, args.arrangement)
    load_after = os.getloadavg()
    text += (f"\n\n{machine()}; load average {load_before[0]:.1f} at the start, {load_after[0]:.1f} at the end; "
             f"{args.runs} runs in turns after one that warms, fresh copies.")
    if not ext4:
        text += f"\nNo ext4 in a loop file on this machine: {no_ext4}."
    print(text)
    if args.markdown:
        with open(args.markdown, "a") as f:
            f.write("\n## The journal against the floors\n\n" + text + "\n")


if __name__ == "__main__":
    sys.exit(main())
