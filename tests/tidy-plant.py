#!/usr/bin/env python3
"""A bugprone finding planted in a scratch copy of one source: the tidy that `make test`
runs (tests/tidy.sh) must fail on it, naming the check, while it passes the same file
unchanged.

Usage: tidy-plant.py SOURCE_DIR BUILD_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

PLANTED_FILE = "archive/Ratio.cpp"
PLANT = """
#include <string>
#include <utility>

size_t PlantedLength(std::string Text) {
  const std::string Taken = std::move(Text);
  return Text.size() + Taken.size();
}
"""
CHECK = "bugprone-use-after-move"


def tidy(source, commands, scratch, planted):
    """tests/tidy.sh over a tree of one file, the scratch copy, with its compile command."""
    with open(commands) as f:
        entry = next(e for e in json.load(f) if os.path.realpath(e["file"]) == os.path.join(source, PLANTED_FILE))
    copy = os.path.join(scratch, PLANTED_FILE)
    entry = dict(entry, file=copy, command=entry["command"].replace(os.path.join(source, PLANTED_FILE), copy))
    build = os.path.join(scratch, "build")
    os.makedirs(build, exist_ok=True)
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump([entry], f)
    with open(os.path.join(source, PLANTED_FILE)) as f:
        text = f.read()
    with open(copy, "w") as f:
        f.write(text + (PLANT if planted else ""))
    return subprocess.run(["bash", os.path.join(source, "tests", "tidy.sh"), scratch, build, "1"],
                          capture_output=True, text=True)


def main():
    source, build = (os.path.realpath(a) for a in sys.argv[1:3])
    commands = os.path.join(build, "compile_commands.json")
    with tempfile.TemporaryDirectory(prefix="stampora-tidy-") as scratch:
        os.makedirs(os.path.join(scratch, os.path.dirname(PLANTED_FILE)))
        shutil.copy(os.path.join(source, ".clang-tidy"), scratch)
        clean = tidy(source, commands, scratch, planted=False)
        if clean.returncode != 0:
            sys.exit(f"the tidy fails on {PLANTED_FILE} unchanged:\n{clean.stdout}{clean.stderr}")
        found = tidy(source, commands, scratch, planted=True)
        if found.returncode == 0 or CHECK not in found.stdout + found.stderr:
            sys.exit(f"the tidy passes {PLANTED_FILE} with a planted {CHECK}:\n{found.stdout}{found.stderr}")
        print(f"{PLANTED_FILE}: a planted {CHECK}: the tidy fails")


if __name__ == "__main__":
    main()
