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

And the growth archives (bench/growth.py), laid out record by record, names of 24 bytes:

  tiny-N.zip, N = 10000, 100000, 1000000   16 bytes of stored data each, one stamp for all
  descriptor-N.zip                          the same written as a streaming writer does:
                                            flag bit 3, sizes in data descriptors only
  zip64-N.zip                               the same with ZIP64 sizes in every header
  ut-N.zip                                  the same with "UT" times, each entry 2 seconds
                                            younger than the one before (no two stamps alike)
  large-10000.zip                           10,000 entries of 64 KiB each, as tiny-N

And for the window's loads (bench/window), made only when named: tiny-2000000.zip, as
tiny-N, and

  shuffled-N.zip, N = 1000000, 2000000      tiny-N's names in a shuffled order: the
                                            archive is not in the order of its names

Usage: make-archives.py OUTDIR [NAME...]   (all of them without a NAME)
"""
import hashlib
import os
import random
import struct
import subprocess
import sys
import tempfile
import time
import zlib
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


GROWTH_STAMP_EPOCH = STAMP_EPOCH


def dos_stamp(epoch):
    t = time.gmtime(epoch)
    return ((t.tm_year - 1980) << 25 | t.tm_mon << 21 | t.tm_mday << 16 |
            t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2)


def make_growth(path, count, kind, data_size=16, shuffled=False):
    """Stored entries in the form kind names: plain, descriptor, zip64 or ut; shuffled puts
    the names out of their order."""
    data = random.Random(2).randbytes(data_size)
    numbers = list(range(count))
    if shuffled:
        random.Random(3).shuffle(numbers)
    crc = zlib.crc32(data)
    central = []
    offset = 0
    one_stamp = dos_stamp(GROWTH_STAMP_EPOCH)
    with open(path, "wb", buffering=1 << 20) as out:
        for i in range(count):
            n = numbers[i]
            name = f"dir{n // 1000:04}/file{n:07}.txt".encode()
            moment = GROWTH_STAMP_EPOCH + 2 * i
            stamp = dos_stamp(moment) if kind == "ut" else one_stamp
            flags, version = 0, 10
            local_crc, local_packed, local_size = crc, data_size, data_size
            central_packed = central_size = data_size
            local_extra = central_extra = b""
            if kind == "descriptor":
                flags = 8
                local_crc = local_packed = local_size = 0
            elif kind == "zip64":
                version = 45
                local_packed = local_size = central_packed = central_size = 0xFFFFFFFF
                local_extra = central_extra = struct.pack("<HHQQ", 1, 16, data_size, data_size)
            elif kind == "ut":
                local_extra = struct.pack("<HHBI", 0x5455, 5, 1, moment)
                central_extra = local_extra
            out.write(struct.pack("<IHHHIIIIHH", 0x04034B50, version, flags, 0, stamp, local_crc,
                                  local_packed, local_size, len(name), len(local_extra)))
            out.write(name + local_extra + data)
            if kind == "descriptor":
                out.write(struct.pack("<IIII", 0x08074B50, crc, data_size, data_size))
            central.append(struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 0x031E, version, flags, 0,
                                       stamp, crc, central_packed, central_size, len(name),
                                       len(central_extra), 0, 0, 0, 0o100644 << 16, offset)
                           + name + central_extra)
            offset = out.tell()
        start = offset
        for record in central:
            out.write(record)
        size = out.tell() - start
        end64 = out.tell()
        if count > 0xFFFF or kind == "zip64":
            out.write(struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, size, start))
            out.write(struct.pack("<IIQI", 0x07064B50, 0, end64, 1))
        out.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, min(count, 0xFFFF), min(count, 0xFFFF),
                              size, start, 0))


def growth_makers():
    makers = {}
    for count in (10000, 100000, 1000000):
        for kind, prefix in (("plain", "tiny"), ("descriptor", "descriptor"), ("zip64", "zip64"), ("ut", "ut")):
            makers[f"{prefix}-{count}.zip"] = lambda p, c=count, k=kind: make_growth(p, c, k)
    makers["large-10000.zip"] = lambda p: make_growth(p, 10000, "plain", 64 * 1024)
    return makers


def window_makers():
    makers = {"tiny-2000000.zip": lambda p: make_growth(p, 2000000, "plain")}
    for count in (1000000, 2000000):
        makers[f"shuffled-{count}.zip"] = lambda p, c=count: make_growth(p, c, "plain", shuffled=True)
    return makers


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    makers = {
        "many-10000.zip": lambda p: make_many(p, 10000),
        "many-100000.zip": lambda p: make_many(p, 100000),
        "big-1GiB.zip": make_big,
        "infozip-10000.zip": make_infozip,
        **growth_makers(),
    }
    named_only = window_makers()
    stamp = os.path.join(out, "generator.sha256")
    with open(__file__, "rb") as f:
        version = hashlib.sha256(f.read()).hexdigest()
    if not os.path.exists(stamp) or open(stamp).read() != version:
        for name in [*makers, *named_only]:
            if os.path.exists(os.path.join(out, name)):
                os.remove(os.path.join(out, name))
    for name in sys.argv[2:] or list(makers):
        make = makers.get(name) or named_only[name]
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
