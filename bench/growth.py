#!/usr/bin/env python3
"""Whole-process figures that should depend only on the number of headers: the growth
table (10,000 / 100,000 / 1,000,000 entries; tiny, data-descriptor, ZIP64 and "UT"
archives, and 64 KiB entries) for `list`, `list --json` and touch, then the targets.

Each figure is the median of RUNS runs of the whole process (min-max beside it), its peak
memory GNU time's maximum resident set from one more run, and its bytes read the process's
own count (rchar in /proc/PID/io, read before the process is reaped). A touch runs on one copy of
the archive made for it; every run gives every entry another stamp than the run before, so
that every run writes every header, as the floor program does. The machine may be shared:
single figures wander, ratios within the run are steadier.

Usage: growth.py BENCH_BUILD [--win32-cli EXE] [--markdown FILE]
"""
import argparse
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from benchrun import fresh_copy, machine, ms, peak_kib, spread, table

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS = 5
COUNTS = (10000, 100000, 1000000)
KINDS = ("tiny", "descriptor", "zip64", "ut")
EPOCH = 1700000000


def epoch(turn):
    """Another day for each run, so that every run changes every stamp."""
    return str(EPOCH + turn * 86400)


def run(command):
    """Wall seconds and bytes read of one whole process."""
    with tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err)
        os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT)
        elapsed = time.perf_counter() - start
        with open(f"/proc/{child.pid}/io") as io:
            read = int(next(line.split()[1] for line in io if line.startswith("rchar:")))
        if child.wait() != 0:
            err.seek(0)
            raise RuntimeError(f"{' '.join(command)}: exit {child.returncode}: {err.read().decode()[-300:]}")
    return elapsed, read


def command_for(command, turn):
    """A command, or a function of the run's turn that gives it."""
    return command(turn) if callable(command) else command


def measure(commands):
    """Each command RUNS times, in turns: a busy moment of the machine falls on all of them
    alike, and the ratios between them hold."""
    runs = {key: [] for key in commands}
    for turn in range(RUNS):
        for key, command in commands.items():
            runs[key].append(run(command_for(command, turn)))
    figures = {}
    for key, command in commands.items():
        median, fastest, slowest = spread([r[0] for r in runs[key]])
        figures[key] = {"median": median, "min": fastest, "max": slowest,
                        "peak_mib": peak_kib(command_for(command, RUNS)) / 1024,
                        "read": statistics.median(r[1] for r in runs[key])}
    return figures


def header_bytes(path):
    """The bytes of every header: local (with name and extra field), central, end records."""
    with open(path, "rb") as f:
        data = f.read()
    end = data.rfind(b"PK\x05\x06")
    size, offset = struct.unpack_from("<II", data, end + 12)
    if data.rfind(b"PK\x06\x07", 0, end) == end - 20:
        end64 = struct.unpack_from("<Q", data, end - 12)[0]
        size, offset = struct.unpack_from("<QQ", data, end64 + 40)
        total = len(data) - end64
    else:
        total = len(data) - end
    p = offset
    while p < offset + size:
        name, extra, comment = struct.unpack_from("<HHH", data, p + 28)
        local = struct.unpack_from("<I", data, p + 42)[0]  # the growth archives stay under 4 GiB
        lname, lextra = struct.unpack_from("<HH", data, local + 26)
        total += 46 + name + extra + comment + 30 + lname + lextra
        p += 46 + name + extra + comment
    return total


def json_entries(command):
    """The entries of a listing document, counted by their names, and whether it is whole."""
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    entries, last = 0, b""
    for line in child.stdout:
        entries += line.lstrip().startswith(b'"name": ')
        last = line
    return entries, child.wait() == 0 and last.rstrip() == b"}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--win32-cli", help="stampora-cli.exe, run under wine for the 32-bit row")
    parser.add_argument("--markdown")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    stampora = os.path.join(build, "cli", "stampora")
    floor = os.path.join(build, "bench", "stampora_floor")
    archives = os.path.join(build, "archives")
    names = [f"{k}-{c}" for c in COUNTS for k in KINDS] + ["large-10000"]
    subprocess.run([sys.executable, os.path.join(HERE, "make-archives.py"), archives] + [n + ".zip" for n in names],
                   check=True)
    work = os.path.join(build, "work", "growth.zip")
    os.makedirs(os.path.dirname(work), exist_ok=True)

    def path(name):
        return os.path.join(archives, name + ".zip")

    figures = {}
    for name in names:
        print(f"  {name}", file=sys.stderr)
        figures.update(measure({(name, "list"): [stampora, "list", path(name)],
                                (name, "list --json"): [stampora, "list", "--json", path(name)]}))
        fresh_copy(path(name), work)
        copy = work
        # The commands compared with each other run in turns on the one copy.
        touches = {(name, "touch"): lambda turn: [stampora, "touch", "--epoch", epoch(turn), copy]}
        if name in ("ut-100000", "ut-1000000"):
            touches[(name, "touch --date")] = lambda turn: [stampora, "touch", "--date", f"2024-05-{1 + turn % 2:02}", copy]
        if name in ("tiny-10000", "large-10000", "tiny-100000", "tiny-1000000"):
            touches[(name, "floor")] = [floor, copy]
        if name == "tiny-1000000":
            touches[(name, "touch --no-journal")] = lambda turn: [stampora, "touch", "--no-journal", "--epoch",
                                                                  epoch(turn), copy]
        figures.update(measure(touches))
        if name == "tiny-1000000":
            # The journal a touch keeps, kept: its size for each header it changes.
            record = work + ".undo"
            subprocess.run([stampora, "touch", "--epoch", epoch(RUNS + 1), "--undo-file", record, copy],
                           check=True, stdout=subprocess.DEVNULL)
            journal_bytes = os.path.getsize(record)
            os.remove(record)
    os.remove(work)

    rows = []
    for name in names:
        size = os.path.getsize(path(name))
        for command in ("list", "list --json", "touch"):
            f = figures[(name, command)]
            rows.append([name, f"{size / 2**20:.1f}", command, ms(f["median"]),
                         f"{ms(f['min'])}-{ms(f['max'])}", f"{f['peak_mib']:.1f}"])
    growth = table(["archive", "MiB", "command", "median ms", "min-max ms", "peak MiB"], rows)

    def ratio(a, b):
        return figures[a]["median"] / figures[b]["median"]

    checks = []
    r = ratio(("ut-100000", "touch --date"), ("ut-100000", "touch"))
    checks.append(("touch `--date` against `--epoch`, ut-100000", f"{r:.2f}x", "within 1.3x", r <= 1.3))
    r = ratio(("large-10000", "touch"), ("tiny-10000", "touch"))
    checks.append(("touch large-10000 against tiny-10000", f"{r:.2f}x", "within 1.3x", r <= 1.3))
    r = ratio(("large-10000", "floor"), ("tiny-10000", "floor"))
    checks.append(("the floor program itself, large-10000 against tiny-10000", f"{r:.2f}x", "none: the least any touch costs", None))
    # Of the process's count, what it reads before it opens an archive (the loader's reads of
    # its libraries) is no read of the archive.
    start = run([stampora, "--version"])[1]
    read, headers = figures[("large-10000", "touch")]["read"] - start, header_bytes(path("large-10000"))
    checks.append(("bytes read from large-10000 by its touch / its header bytes",
                   f"{read / 2**20:.2f} MiB / {headers / 2**20:.2f} MiB = {read / headers:.3f}x"
                   f" (the process's own start: {start} bytes more)", "at most 2x", read <= 2 * headers))
    peak = figures[("tiny-1000000", "list --json")]["peak_mib"]
    checks.append(("`list --json` tiny-1000000: peak", f"{peak:.1f} MiB", "under 32 MiB", peak < 32))
    r = ratio(("tiny-1000000", "list --json"), ("tiny-1000000", "list"))
    checks.append(("`list --json` against `list`, tiny-1000000", f"{r:.2f}x", "within 1.5x", r <= 1.5))
    peak = figures[("tiny-1000000", "list")]["peak_mib"]
    checks.append(("`list` tiny-1000000: peak", f"{peak:.1f} MiB", "under 32 MiB", peak < 32))
    peak = figures[("descriptor-1000000", "touch")]["peak_mib"]
    checks.append(("touch descriptor-1000000: peak", f"{peak:.1f} MiB", "under 16 MiB", peak < 16))
    for name in ("tiny-100000", "tiny-1000000"):
        r = ratio((name, "touch"), (name, "floor"))
        checks.append((f"touch {name} against the floor program", f"{r:.2f}x", "within 1.5x", r <= 1.5))
    journal, lean = figures[("tiny-1000000", "touch")]["median"], figures[("tiny-1000000", "touch --no-journal")]["median"]
    checks.append(("tiny-1000000: the journal's size for each header, and what it and its flushes to the disk cost",
                   f"{journal_bytes / 2_000_000:.2f} bytes; {ms(journal - lean)} ms"
                   f" ({ms(journal)} ms against {ms(lean)} ms with --no-journal)", "none: told beside the target above", None))
    if args.win32_cli:
        print("  32-bit list --json tiny-1000000", file=sys.stderr)
        command = ["wine", args.win32_cli, "list", "--json", "Z:" + path("tiny-1000000")]
        f = measure({"win32": command})["win32"]
        entries, whole = json_entries(command)
        checks.append(("32-bit `stampora-cli.exe list --json` tiny-1000000 under Wine",
                       f"{entries} entries, {ms(f['median'])} ms, {f['peak_mib']:.1f} MiB", "one whole document",
                       whole and entries == 1000000))
    targets = table(["work", "measured", "target", "met"],
                    [[w, m, t, "-" if ok is None else "yes" if ok else "NO"] for w, m, t, ok in checks])

    report = "\n\n".join([
        f"Machine: {machine()}; medians of {RUNS} runs",
        "Growth, whole process:\n\n" + growth,
        "Targets:\n\n" + targets,
    ]) + "\n"
    print(report)
    if args.markdown:
        with open(args.markdown, "w") as out:
            out.write(report)


if __name__ == "__main__":
    main()
