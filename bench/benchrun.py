"""What the whole-process benchmarks share: running a command and timing it, its peak
memory, a fresh copy of an archive, figures in milliseconds, Markdown tables and the
machine they were measured on."""
import datetime
import os
import platform
import shutil
import statistics
import subprocess
import time


def fresh_copy(source, work):
    shutil.copyfile(source, work)
    os.sync()  # no write-back of the copy competes with the run


def run_once(command, gnu_time=False):
    """Wall time in seconds, and the peak resident set in KiB when run under GNU time."""
    if gnu_time:
        command = ["/usr/bin/time", "-f", "%M"] + command
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: exit {done.returncode}: {done.stderr.strip()[-300:]}")
    # GNU time's figure is the last line: a child forked from this Python would count its size.
    peak = int(done.stderr.strip().splitlines()[-1]) if gnu_time else None
    return elapsed, peak


def peak_kib(command):
    return run_once(command, gnu_time=True)[1]


def spread(times):
    """The median, the fastest and the slowest of several runs."""
    return statistics.median(times), min(times), max(times)


def ms(seconds):
    return f"{seconds * 1000:.1f}" if seconds * 1000 >= 10 else f"{seconds * 1000:.2f}"


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            model = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    return f"{os.cpu_count()} cores ({model}), Linux {platform.release()}, {datetime.date.today().isoformat()}"
