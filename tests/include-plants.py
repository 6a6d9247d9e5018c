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

# (file, planted lines, whether the build itself must refuse it). A relative path resolves
# beside the including file, and the system's headers are on every path, so only the check
# sees those. A file that does not exist is made of the planted lines alone: a header that
# no source of its library compiles.
PLANTS = [
    ("gui/Control.cpp", '#include "cli/CommandLine.h"', True),
    ("archive/Archives.cpp", '#include "touch/TouchEntries.h"', True),
    ("platform/FileStream.cpp", '#include "archive/ZipRecords.h"', True),
    ("touch/TouchArchive.cpp", '#include "../cli/ExitStatus.h"', False),
    ("cli/Report.cpp", '#include "../touch/TouchOutcome.h"', False),
    ("components/UrlLabel.cpp", '#include "ui/sp_about.h"', True),
    ("cli/Report.cpp", '#include "gui/Registry.h"', True),
    ("cli/stampora-cli.rc", '#include "ui/resource.h"', False),
    ("fuzz/MakeSeedFiles.cpp", '#include "tests/support/TempDir.h"', True),
    ("touch/TouchEntries.cpp", '#include "cli/Report.h"', True),
    ("windowrules/EnablingRules.cpp", '#include "gui/Registry.h"', True),
    ("ui/EntryCells.cpp", '#include "cli/Report.h"', True),
    ("fuzz/ScannerFuzzer.cpp", '#include "cli/Report.h"', True),
    ("bench/ScanBench.cpp", '#include "ui/sp_main.h"', True),
    # The window's layers below ui/ reach no archive/ through the rules they use.
    ("gui/Window.cpp", '#include "archive/Archives.h"', True),
    ("components/DropFiles.cpp", '#include "archive/EntryIdentity.h"', True),
    # A header named by a macro, of a layer the file may not include.
    ("touch/Undo.cpp", '#define UNDO_TEXTS "cli/Report.h"\n#include UNDO_TEXTS', True),
    ("gui/Label.cpp", '#define LABEL_LINK "ui/sp_about.h"\n#include LABEL_LINK', True),
    # A backend's headers are the platform's own, in every layer above it.
    ("archive/Archives.cpp", '#include "platform/posix/CodePageTables.h"', True),
    ("touch/Journal.cpp", '#include "platform/win32/WidePath.h"', True),
    ("windowrules/EntryRows.cpp", '#include "platform/posix/LocalTime.h"', True),
    ("gui/Dpi.cpp", '#include "platform/win32/WidePath.h"', True),
    ("components/WindowState.cpp", '#include "platform/win32/WidePath.h"', True),
    ("ui/EntryListRows.cpp", '#include "platform/win32/WidePath.h"', True),
    ("cli/Progress.cpp", '#include "platform/posix/LocalTime.h"', True),
    ("fuzz/TouchFuzzer.cpp", '#include "platform/posix/LocalTime.h"', True),
    ("bench/TouchBench.cpp", '#include "platform/posix/LocalTime.h"', True),
    ("tests/touch/JournalTest.cpp", '#include "platform/posix/LocalTime.h"', True),
    ("tests/platform/posix/CodePageTablesTest.cpp", '#include "platform/win32/WidePath.h"', True),
    # A library's tests reach what the library may, those libraries' test helpers and the
    # support (every test program has tests/ on its path, so only the check sees a helper).
    ("tests/archive/RatioTest.cpp", '#include "touch/TouchOutcome.h"', True),
    ("tests/windowrules/WorkStatusTest.cpp", '#include "gui/Registry.h"', True),
    ("tests/gui/RegistryTest.cpp", '#include "tests/ui/ListingRows.h"', False),
    # The portable layers reach the system through platform/ alone, whatever the spelling.
    ("archive/Crc32.cpp", "#include <windows.h>", False),
    ("archive/RecordWalk.cpp", '#include "WINDOWS.H"', False),
    ("touch/Journal.cpp", "#include <unistd.h>", False),
    ("touch/JournalFile.cpp", "#include <sys/stat.h>", False),
    ("windowrules/WorkStatus.cpp", "#include <Windows.h>", False),
    ("windowrules/SmartOrder.cpp", "#include <fcntl.h>", False),
    ("cli/TouchSubcommand.cpp", "#include <fcntl.h>", False),
    ("cli/Progress.cpp", "#include <io.h>", False),
    # Headers that no source of their library compiles.
    ("platform/Unused.h", "#pragma once", False),
    ("gui/Unused.h", '#pragma once\n#include "gui/Control.h"', False),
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
            original = None
            if os.path.exists(planted):
                with open(planted) as f:
                    original = f.read()
            with open(planted, "w") as f:
                f.write(include + "\n" + (original or ""))
            checked = subprocess.run(["bash", check, scratch], capture_output=True, text=True)
            if checked.returncode == 0 or name not in checked.stdout:
                failures.append(f"{name}: {include} passes the layer check")
            entry = commands.get(os.path.join(source, name))
            header = include.split('"')[1] if '"' in include else ""
            include = include.replace("\n", " ")
            if build_refuses and entry and not refused(entry, os.path.join(source, name), planted, header):
                failures.append(f"{name}: {include} is not refused by the build")
            print(f"{name}: {include}: check refuses" +
                  (", build refuses" if build_refuses and entry else ""))
            if original is None:
                os.remove(planted)
            else:
                with open(planted, "w") as f:
                    f.write(original)
    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
