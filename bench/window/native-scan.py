#!/usr/bin/env python3
"""Prints the median wall time, in milliseconds, of the native `stampora list ARCHIVE`
(its output thrown away), the scan the window's loads are measured against.

Usage: native-scan.py STAMPORA ARCHIVE [RUNS]
"""
import statistics
import subprocess
import sys
import time


def main():
    program, archive = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([program, "list", archive], stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    print(f"{statistics.median(times):.1f}")


if __name__ == "__main__":
    main()
