#!/usr/bin/env python3
"""The plain way to restamp an archive with Python's zipfile: copy every entry into a new
archive with the new time, then replace the old file. A peer for the comparison.

Usage: zipfile-rewrite.py ARCHIVE EPOCH
"""
import os
import shutil
import sys
import time
import zipfile

path, epoch = sys.argv[1], max(int(sys.argv[2]), 315532800)
stamp = time.gmtime(epoch)[:6]
with zipfile.ZipFile(path) as src, zipfile.ZipFile(path + ".new", "w") as dst:
    for info in src.infolist():
        info.date_time = stamp
        with src.open(info) as data, dst.open(info, "w") as out:
            shutil.copyfileobj(data, out, 1 << 20)
os.replace(path + ".new", path)
