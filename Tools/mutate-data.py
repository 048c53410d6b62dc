#!/usr/bin/env python3
"""Makes damaged copies of a player app folder, for runs that check the player ends every one of them
with a clear status instead of a crash.

Usage: Tools/mutate-data.py APP_FOLDER OUT_FOLDER [--seed N] [--flips N] [--flipped-bytes N] [--damage WHAT ...]

For every file under APP_FOLDER/Data (in name order) it writes one copy of the app in which that file is
deleted, copies in which it is cut short (empty, after its first bytes, at half its size, one byte short)
and --flips copies in which --flipped-bytes of its bytes are changed at seeded places. The same
arguments always give the same copies. Files a copy leaves alone are hard links to the originals, so a
copy costs little more than its damaged file. OUT_FOLDER/manifest.tsv lists the copies: folder name, then
what was done.

With --damage, only the named copies are written, one per --damage, in the order given: FILE:cut=N (cut to N bytes),
FILE:set=OFFSET=BYTE (the byte at OFFSET set to BYTE, both decimal) or FILE:bom (a UTF-8 byte-order mark put
before the text), FILE relative to APP_FOLDER.
"""
import argparse
import os
import random
import shutil
import sys


def data_files(app):
    data = os.path.join(app, "Data")
    found = []
    for root, folders, files in os.walk(data):
        folders.sort()
        for name in sorted(files):
            found.append(os.path.relpath(os.path.join(root, name), app))
    return found


def cut_points(size):
    """Where a file is cut: empty, after a header's worth, at half, one byte short (each once, all
    shorter than the file)."""
    points = []
    for point in (0, min(48, size // 2), size // 2, size - 1):
        if 0 <= point < size and point not in points:
            points.append(point)
    return points


def flipped(data, rng, count):
    """data with count bytes changed (each to another value) at seeded places; the places and the
    changes, for the manifest."""
    changed = bytearray(data)
    changes = []
    for _ in range(count):
        at = rng.randrange(len(changed))
        mask = rng.randrange(1, 256)
        changed[at] ^= mask
        changes.append(f"{at}^{mask:#04x}")
    return bytes(changed), changes


def link_copy(source, target):
    """The app folder again, every file a hard link (a copy where linking is refused)."""
    def link(src, dst):
        try:
            os.link(src, dst)
        except OSError:
            shutil.copy2(src, dst)
    shutil.copytree(source, target, copy_function=link)


def folder_name(index, relative, what):
    stem = "".join(c if c.isalnum() else "-" for c in os.path.basename(relative))
    return f"{index:03d}-{stem}-{what}"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("app")
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--flips", type=int, default=4, help="flipped copies per file")
    parser.add_argument("--flipped-bytes", type=int, default=3, help="bytes changed in each flipped copy")
    parser.add_argument("--damage", action="append", default=[], metavar="WHAT",
                        help="one named copy instead of the seeded set: FILE:cut=N, FILE:set=OFFSET=BYTE or FILE:bom")
    options = parser.parse_args(argv)

    files = data_files(options.app)
    if not files:
        print(f"mutate-data: {options.app}/Data holds no file", file=sys.stderr)
        return 1
    if os.path.exists(options.out):
        shutil.rmtree(options.out)
    os.makedirs(options.out)
    manifest = []
    index = 0

    def make(relative, what, description, content):
        nonlocal index
        name = folder_name(index, relative, what)
        index += 1
        target = os.path.join(options.out, name)
        link_copy(options.app, target)
        damaged = os.path.join(target, relative)
        # Never write through the link: the original stays whole.
        os.unlink(damaged)
        if content is not None:
            with open(damaged, "wb") as out:
                out.write(content)
        manifest.append(f"{name}\t{relative}: {description}")

    for wanted in options.damage:
        relative, _, what = wanted.rpartition(":")
        if relative not in files:
            print(f"mutate-data: {wanted}: {relative} is not a file of {options.app}/Data", file=sys.stderr)
            return 1
        with open(os.path.join(options.app, relative), "rb") as source:
            data = source.read()
        op, _, argument = what.partition("=")
        if op == "cut" and argument.isdigit() and int(argument) <= len(data):
            make(relative, f"cut{argument}", f"cut to {argument} of {len(data)} bytes", data[:int(argument)])
        elif op == "set" and argument.count("=") == 1:
            at, value = (int(part) for part in argument.split("="))
            if not (0 <= at < len(data) and 0 <= value < 256):
                print(f"mutate-data: {wanted}: offset or byte out of range", file=sys.stderr)
                return 1
            changed = bytearray(data)
            changed[at] = value
            make(relative, f"set{at}", f"byte {at} set to {value}", bytes(changed))
        elif op == "bom" and not argument:
            make(relative, "bom", "a UTF-8 byte-order mark put before it", b"\xef\xbb\xbf" + data)
        else:
            print(f"mutate-data: {wanted}: not FILE:cut=N, FILE:set=OFFSET=BYTE or FILE:bom", file=sys.stderr)
            return 1

    for relative in files if not options.damage else []:
        with open(os.path.join(options.app, relative), "rb") as source:
            data = source.read()
        make(relative, "deleted", "deleted", None)
        for point in cut_points(len(data)):
            make(relative, f"cut{point}", f"cut to {point} of {len(data)} bytes", data[:point])
        if data:
            # Seeded by the file's name too: another file list leaves this file's copies as they were.
            rng = random.Random(f"{options.seed}:{relative}")
            for flip in range(options.flips):
                content, changes = flipped(data, rng, options.flipped_bytes)
                make(relative, f"flip{flip}", "bytes changed at " + " ".join(changes), content)

    with open(os.path.join(options.out, "manifest.tsv"), "w") as out:
        out.write("# folder\twhat was damaged\n")
        out.write("\n".join(manifest) + "\n")
    print(f"mutate-data: {len(manifest)} damaged copies of {len(files)} files in {options.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
