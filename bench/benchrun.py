"""What the whole-process benchmarks share: running a command and timing it, its peak
memory, commands timed in turns, a fresh copy of an archive, figures in milliseconds,
Markdown tables, the machine they were measured on and the 2,000-jar tree's maker."""
import datetime
import importlib.util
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


def in_turns(commands, runs, prepare=None):
    """Seconds of each of RUNS runs of each command, after one run of each that warms the
    page cache. A command is a function of the turn's number (0 the warming one) giving the
    command line; PREPARE(name), untimed, comes before each run. Each turn starts one
    command further on, so that no command always runs after the same one."""
    names = list(commands)
    times = {name: [] for name in names}
    for turn in range(runs + 1):
        for name in names[turn % len(names):] + names[:turn % len(names)]:
            if prepare:
                prepare(name)
            elapsed = run_once(commands[name](turn))[0]
            if turn:
                times[name].append(elapsed)
    return times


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


def jobs_bench():
    """bench/jobs-bench.py as a module: the maker of its tree of 2,000 jars."""
    found = importlib.util.spec_from_file_location(
        "jobs_bench", os.path.join(os.path.dirname(os.path.abspath(__file__)), "jobs-bench.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module
