#!/usr/bin/env python3
"""Makes the archives the benchmarks run on, in OUTDIR; an archive already there is kept,
unless this script has changed since it was made.

  many-10000.zip, many-100000.zip  small stored entries: names of about 20 bytes, 100 bytes
                                   of data each (more than 65,535 entries makes the second
                                   one ZIP64)
  big-1GiB.zip                     one stored entry of 1 GiB of real data between 10 small ones
  infozip-10000.zip                `zip -r` of a tree of 10,000 files (directory entries,
                                   extra fields), each file 2 seconds younger than the one
                                   before: no two stamps alike

Usage: make-archives.py OUTDIR [NAME...]   (all of them without a NAME)
"""
import hashlib
import os
import random
import subprocess
import sys
import tempfile
import zipfile

STAMP = (2020, 1, 1, 12, 0, 0)
STAMP_EPOCH = 1577880000  # the same moment in UTC, for the files that zip -r reads
GIB = 1 << 30


def small_name(i):
    return f"dir{i // 100:03}/file{i:06}.txt"  # 21 bytes


def small_data(i):
    return (f"{i:06} " * 15).encode()[:100]


def add_small(z, i):
    z.writestr(zipfile.ZipInfo(small_name(i), STAMP), small_data(i))


def make_many(path, count):
    with zipfile.ZipFile(path, "w") as z:
        for i in range(count):
            add_small(z, i)


def make_big(path):
    block = random.Random(1).randbytes(1 << 20)
    with zipfile.ZipFile(path, "w") as z:
        for i in range(5):
            add_small(z, i)
        info = zipfile.ZipInfo("big/data.bin", STAMP)
        info.file_size = GIB  # known in advance, so the header needs no ZIP64 field
        with z.open(info, "w") as out:
            for _ in range(GIB // len(block)):
                out.write(block)
        for i in range(5, 10):
            add_small(z, i)


def make_infozip(path):
    with tempfile.TemporaryDirectory(dir=os.path.dirname(path)) as work:
        root = os.path.join(work, "t")
        for i in range(10000):
            name = os.path.join(root, f"dir{i // 100:02}", f"file{i:05}.txt")
            os.makedirs(os.path.dirname(name), exist_ok=True)
            with open(name, "wb") as f:
                f.write(small_data(i))
            os.utime(name, (STAMP_EPOCH + 2 * i, STAMP_EPOCH + 2 * i))
        for folder, _, _ in os.walk(root):
            os.utime(folder, (STAMP_EPOCH, STAMP_EPOCH))
        subprocess.run(["zip", "-q", "-r", os.path.abspath(path), "t"], cwd=work, check=True)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    makers = {
        "many-10000.zip": lambda p: make_many(p, 10000),
        "many-100000.zip": lambda p: make_many(p, 100000),
        "big-1GiB.zip": make_big,
        "infozip-10000.zip": make_infozip,
    }
    stamp = os.path.join(out, "generator.sha256")
    with open(__file__, "rb") as f:
        version = hashlib.sha256(f.read()).hexdigest()
    if not os.path.exists(stamp) or open(stamp).read() != version:
        for name in makers:
            if os.path.exists(os.path.join(out, name)):
                os.remove(os.path.join(out, name))
    for name in sys.argv[2:] or list(makers):
        make = makers[name]
        target = os.path.join(out, name)
        if os.path.exists(target):
            continue
        print(f"making {target}", file=sys.stderr)
        partial = target + ".part"
        if os.path.exists(partial):
            os.remove(partial)
        make(partial)
        os.replace(partial, target)
    with open(stamp, "w") as f:
        f.write(version)


if __name__ == "__main__":
    main()
