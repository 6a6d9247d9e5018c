#!/usr/bin/env python3
"""Builds the program of an earlier commit, Release, to time against: the commit's files
(`git archive COMMIT | tar -x`) in BUILD_DIR/baseline-COMMIT, built there in a tree of
their own; a build already there is reused. Prints the program's path.

Usage: baseline.py BUILD_DIR COMMIT
"""
import os
import subprocess
import sys

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def baseline_program(build, commit):
    """The path of COMMIT's `stampora`, built first if it is not there yet."""
    folder = os.path.join(os.path.abspath(build), "baseline-" + commit)
    program = os.path.join(folder, "build", "cli", "stampora")
    if os.path.isfile(program):
        return program
    sources = os.path.join(folder, "src")
    if not os.path.isdir(sources):
        os.makedirs(sources + ".part", exist_ok=True)
        archive = subprocess.Popen(["git", "-C", REPOSITORY, "archive", commit], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", sources + ".part"], stdin=archive.stdout, check=True)
        if archive.wait() != 0:
            raise RuntimeError(f"git archive {commit} failed")
        os.rename(sources + ".part", sources)
    tree = os.path.join(folder, "build")
    subprocess.run(["cmake", "-S", sources, "-B", tree, "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, f"-j{os.cpu_count()}", "--target", "stampora"], check=True,
                   stdout=subprocess.DEVNULL)
    return program


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    print(baseline_program(sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
