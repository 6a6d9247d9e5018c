#!/usr/bin/env python3
"""Runs the core benchmarks and the whole-process comparison with the peers, and prints
the table: our figures, the floors, each peer, the ratios, and the targets.

Every whole-process run works on a fresh copy of the generated archive. Times are medians
of several runs (min-max beside them); peak memory is GNU time's maximum resident set size
from one more run.

Usage: compare.py BUILD_DIR [--markdown FILE]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import zipfile

from benchrun import fresh_copy, machine, ms, run_once, table

HERE = os.path.dirname(os.path.abspath(__file__))
ARCHIVES = ["many-10000", "infozip-10000", "many-100000", "big-1GiB"]
EPOCH = 1700000000  # 2023-11-14 22:13:20 UTC
RUNS = 7
SLOW_RUNS = 3       # for a tool whose first run takes over SLOW seconds
SLOW = 2.0
ONCE = 20.0         # a tool this slow runs once, and that run gives its memory too


def spread_names(archive, count):
    """Count entry names spread evenly over the archive, as --only takes them."""
    with zipfile.ZipFile(archive) as z:
        names = z.namelist()
    return names[::max(1, len(names) // count)][:count]


def peers(stampora, archives):
    epoch = str(EPOCH)
    chosen = [arg for name in spread_names(os.path.join(archives, "many-100000.zip"), 1000)
              for arg in ("--only", name)]
    touch = [
        ("stampora touch", lambda f: [stampora, "touch", "--epoch", epoch, f], ARCHIVES),
        # Chosen by name: every entry by one pattern, and 1,000 names given one by one.
        ("stampora touch --only '*'", lambda f: [stampora, "touch", "--epoch", epoch, "--only", "*", f],
         ["many-100000"]),
        ("stampora touch, 1,000 --only names", lambda f: [stampora, "touch", "--epoch", epoch, *chosen, f],
         ["many-100000"]),
        ("ziptool", lambda f: ["ziptool", f, "set_file_mtime_all", epoch], ARCHIVES),
        ("python zipfile", lambda f: [sys.executable, os.path.join(HERE, "zipfile-rewrite.py"), f, epoch],
         ARCHIVES),
        # Quadratic in the number of entries: 10,000 already take tens of seconds.
        ("strip-nondeterminism", lambda f: ["strip-nondeterminism", "-t", "zip", "-T", epoch, f],
         ["many-10000"]),
    ]
    listing = [
        ("stampora list", lambda f: [stampora, "list", f], ARCHIVES),
        ("unzip -Z1", lambda f: ["unzip", "-Z1", f], ARCHIVES),
    ]
    return touch, listing


def measure(make_command, source, work):
    times = []
    fresh_copy(source, work)
    first, peak = run_once(make_command(work), gnu_time=True)
    if first > ONCE:
        return {"times": [first], "peak_kib": peak}
    runs = SLOW_RUNS if first > SLOW else RUNS
    for _ in range(runs):
        fresh_copy(source, work)
        times.append(run_once(make_command(work))[0])
    return {"times": times, "peak_kib": peak}


def whole_process(build, stampora):
    archives = os.path.join(build, "archives")
    work = os.path.join(build, "work", "peer.zip")
    os.makedirs(os.path.dirname(work), exist_ok=True)
    results = {}
    for section, tools in zip(("touch", "list"), peers(stampora, archives)):
        for tool, make_command, names in tools:
            for name in names:
                key = (section, tool, name)
                print(f"  {section}: {tool} on {name}", file=sys.stderr)
                try:
                    if tool.startswith("stampora") and not stampora:
                        raise RuntimeError("stampora not built")
                    results[key] = measure(make_command, os.path.join(archives, name + ".zip"), work)
                except (RuntimeError, OSError) as error:
                    results[key] = {"error": str(error)}
    os.remove(work)
    return results


def core_benchmarks(build):
    binary = os.path.join(build, "bench", "stampora_bench")
    # The median of three repetitions: one repetition now and then meets a busy moment.
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=3",
                          "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True)
    report = json.loads(out.stdout)
    figures = {}
    for b in report["benchmarks"]:
        if b.get("error_occurred") or b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        figures[b["run_name"]] = b["real_time"] * scale
    return figures


def find_stampora(build):
    for root, _, files in os.walk(build):
        if "stampora" in files and os.access(os.path.join(root, "stampora"), os.X_OK):
            return os.path.join(root, "stampora")
    return None


def median(result):
    return statistics.median(result["times"])


def process_table(section, ours, results):
    rows = []
    for name in ARCHIVES:
        base = results.get((section, ours, name), {})
        for (s, tool, n), r in results.items():
            if s != section or n != name:
                continue
            if "error" in r:
                rows.append([name, tool, "failed", "", "", r["error"][:80]])
                continue
            ratio = f"{median(r) / median(base):.1f}x" if "times" in base else ""
            rows.append([name, tool, ms(median(r)), f"{ms(min(r['times']))}-{ms(max(r['times']))}",
                         f"{r['peak_kib'] / 1024:.1f}", ratio])
    return table(["archive", "tool", "median ms", "min-max ms", "peak MiB", f"time / {ours}"], rows)


CORE_COLUMNS = [
    ("ReadZIPFile", "ReadZIPFile"),
    ("TouchEntries all", "TouchEntries/all"),
    ("TouchEntries 100 chosen", "TouchEntries/selected-100"),
    ("TouchEntries 1,000 chosen", "TouchEntries/selected-1000"),
    ("TouchEntries every entry chosen", "TouchEntries/selected-all"),
    ("TouchEntries 1,000 named", "TouchEntries/named-1000"),
    ("TouchEntries every entry named", "TouchEntries/named-all"),
    ("TouchEntries date only", "TouchEntries/date-only"),
    ("floor (a) pread per header", "Floor/a-PreadPerHeader"),
    ("floor (b) central dir + pread per local", "Floor/b-CentralDirPlusLocal"),
    ("floor (c) mmap", "Floor/c-MappedHeaders"),
    ("4-byte write per header", "Floor/StampWritePerHeader"),
]


def core_table(figures):
    rows = []
    for name in ARCHIVES:
        row = [name]
        for _, prefix in CORE_COLUMNS:
            value = figures.get(f"{prefix}/{name}")
            row.append(f"{value:.3f}" if value is not None else "-")
        touch, floor = figures.get(f"TouchEntries/all/{name}"), figures.get(f"Floor/b-CentralDirPlusLocal/{name}")
        row.append(f"{touch / floor:.2f}x" if touch and floor else "-")
        rows.append(row)
    return table(["archive"] + [c for c, _ in CORE_COLUMNS] + ["TouchEntries / floor (b)"], rows)


def targets(figures, results):
    def proc(section, tool, name):
        r = results.get((section, tool, name), {})
        return r if "times" in r else None

    checks = []
    for name in ("many-10000", "many-100000"):
        ours, peer = proc("touch", "stampora touch", name), proc("touch", "ziptool", name)
        if ours and peer:
            ratio = median(peer) / median(ours)
            checks.append((f"touch {name}: at least 4x faster than ziptool", f"{ratio:.1f}x", ratio >= 4))
        touch, floor = figures.get(f"TouchEntries/all/{name}"), figures.get(f"Floor/b-CentralDirPlusLocal/{name}")
        if touch and floor:
            checks.append((f"touch {name}: within 2x of floor (b)", f"{touch / floor:.2f}x", touch / floor <= 2))
    touch_all = figures.get("TouchEntries/all/many-100000")
    for column in ("selected-all", "selected-1000", "named-all", "named-1000"):
        chosen = figures.get(f"TouchEntries/{column}/many-100000")
        if chosen and touch_all:
            checks.append((f"TouchEntries {column} many-100000: within 1.5x of all", f"{chosen / touch_all:.2f}x",
                           chosen / touch_all <= 1.5))
    plain = proc("touch", "stampora touch", "many-100000")
    for tool in ("stampora touch --only '*'", "stampora touch, 1,000 --only names"):
        chosen = proc("touch", tool, "many-100000")
        if chosen and plain:
            ratio = median(chosen) / median(plain)
            checks.append((f"{tool} many-100000: within 1.5x of touching all", f"{ratio:.2f}x", ratio <= 1.5))
    ours, peer = proc("list", "stampora list", "many-100000"), proc("list", "unzip -Z1", "many-100000")
    if ours and peer:
        checks.append(("list many-100000: no slower than unzip -Z1",
                       f"{ms(median(ours))} ms vs {ms(median(peer))} ms", median(ours) <= median(peer)))
    big = proc("touch", "stampora touch", "big-1GiB")
    if big:
        checks.append(("touch big-1GiB: under 10 ms whole process", f"{ms(median(big))} ms", median(big) < 0.010))
    small, large = proc("touch", "stampora touch", "many-10000"), proc("touch", "stampora touch", "many-100000")
    if small and large:
        grow = (large["peak_kib"] - small["peak_kib"]) / 1024
        checks.append(("touch peak memory, 100,000 vs 10,000 entries: within 2 MiB", f"{grow:+.2f} MiB",
                       abs(grow) <= 2))
    return table(["target", "measured", "met"], [[t, m, "yes" if ok else "NO"] for t, m, ok in checks])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--markdown", help="also write the tables to this file")
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    subprocess.run([sys.executable, os.path.join(HERE, "make-archives.py"), os.path.join(build, "archives")],
                   check=True)
    print("core benchmarks ...", file=sys.stderr)
    figures = core_benchmarks(build)
    print("whole-process runs ...", file=sys.stderr)
    results = whole_process(build, find_stampora(build))

    report = "\n\n".join([
        f"Machine: {machine()}",
        "In process (Google Benchmark, the median of 3 repetitions), ms per call:\n\n" + core_table(figures),
        "Whole process, touch (`--epoch " + str(EPOCH) + "`):\n\n" + process_table("touch", "stampora touch", results),
        "Whole process, listing:\n\n" + process_table("list", "stampora list", results),
        "Targets:\n\n" + targets(figures, results),
    ]) + "\n"
    print(report)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(report)


if __name__ == "__main__":
    main()
