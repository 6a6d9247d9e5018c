#!/usr/bin/env python3
"""Wrong includes planted one at a time in a scratch copy of the sources: each must fail
the layer check, and, where the build tree compiles the file, its compile too.

Usage: include-plants.py SOURCE_DIR BUILD_DIR
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

# (file, include line, whether the build itself must refuse it). A relative path, a
# backend's header and <windows.h> in the Win32 tree resolve, so only the check sees them.
PLANTS = [
    ("gui/Control.cpp", '#include "cli/CommandLine.h"', True),
    ("archive/Archives.cpp", '#include "touch/TouchEntries.h"', True),
    ("platform/FileStream.cpp", '#include "archive/ZipRecords.h"', True),
    ("touch/TouchArchive.cpp", '#include "../cli/ExitStatus.h"', False),
    ("components/UrlLabel.cpp", '#include "ui/sp_about.h"', True),
    ("cli/Report.cpp", '#include "gui/Registry.h"', True),
    ("cli/stampora-cli.rc", '#include "ui/resource.h"', False),
    ("fuzz/MakeSeedFiles.cpp", '#include "tests/support/TempDir.h"', True),
    ("touch/TouchEntries.cpp", '#include "cli/Report.h"', True),
    ("windowrules/EnablingRules.cpp", '#include "gui/Registry.h"', True),
    ("ui/EntryCells.cpp", '#include "cli/Report.h"', True),
    ("fuzz/ScannerFuzzer.cpp", '#include "cli/Report.h"', True),
    ("bench/ScanBench.cpp", '#include "ui/sp_main.h"', True),
    ("gui/Dpi.cpp", '#include "platform/win32/WidePath.h"', False),
    ("archive/Crc32.cpp", "#include <windows.h>", False),
]


def compile_commands(build):
    path = os.path.join(build, "compile_commands.json")
    with open(path) as f:
        return {os.path.realpath(e["file"]): e for e in json.load(f)}


def refused(entry, source, planted, header):
    """Whether the file's own compile command, with the file swapped for the planted
    copy, stops at the planted header for want of it."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word == "-o":
            skip = True
            continue
        out.append(planted if os.path.realpath(os.path.join(entry["directory"], word)) == source else word)
    run = subprocess.run(out + ["-fsyntax-only"], cwd=entry["directory"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    # GCC says "HEADER: No such file", clang "'HEADER' file not found".
    return run.returncode != 0 and any(header in line and ("No such file" in line or "file not found" in line)
                                       for line in run.stderr.splitlines())


def main():
    source, build = (os.path.realpath(a) for a in sys.argv[1:3])
    check = os.path.join(source, "tests", "include-layers.sh")
    commands = compile_commands(build)
    failures = []
    with tempfile.TemporaryDirectory(prefix="stampora-plants-") as scratch:
        for top in os.listdir(source):
            if top in (".git", "build", "dist"):
                continue
            origin = os.path.join(source, top)
            if os.path.isdir(origin):
                shutil.copytree(origin, os.path.join(scratch, top), symlinks=True)
        clean = subprocess.run(["bash", check, scratch], capture_output=True, text=True)
        if clean.returncode != 0:
            sys.exit("the layer check fails on the unchanged sources:\n" + clean.stdout)
        for name, include, build_refuses in PLANTS:
            planted = os.path.join(scratch, name)
            with open(planted) as f:
                original = f.read()
            with open(planted, "w") as f:
                f.write(include + "\n" + original)
            checked = subprocess.run(["bash", check, scratch], capture_output=True, text=True)
            if checked.returncode == 0 or name not in checked.stdout:
                failures.append(f"{name}: {include} passes the layer check")
            entry = commands.get(os.path.join(source, name))
            header = include.split('"')[1] if '"' in include else ""
            if build_refuses and entry and not refused(entry, os.path.join(source, name), planted, header):
                failures.append(f"{name}: {include} is not refused by the build")
            print(f"{name}: {include}: check refuses" +
                  (", build refuses" if build_refuses and entry else ""))
            with open(planted, "w") as f:
                f.write(original)
    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
