#!/usr/bin/env python3
"""Checks runs of the effects stage against its cell map (effects-cells.tsv beside the data folder).

  check-effects-frame.py CELLS RUN [RUN...] [--frames 2,60] [--log LOG...]

Each RUN is a capture folder holding the two frames named by --frames. In the first run's frames every
"exact" cell holds its RGBA within 2 of 255 over its inside (the cell's rectangle less a 3-pixel edge) in
both frames; every sample of a "texels" cell is within 2 of one of its four texel colours (a sampled blend of
them is none) and at least two of them show; and every "animates" cell differs between the two frames. Every further run must have the
same pixels as the first. Each LOG must hold no ArgumentNullException, no "Desired shader compiler
platform" and no GLSL compile error. Exit status 1 names each failure."""
import argparse
import importlib.util
import os
import sys

TOLERANCE = 2
EDGE = 3
# Of 256 samples over an animated cell, more than this many must differ between the frames.
MOVING_SAMPLES = 16
LOG_FAULTS = ("ArgumentNullException", "Desired shader compiler platform", "GLSL compilation failed",
              "Failed to compile", "error: ")


def png_reader():
    spec = importlib.util.spec_from_file_location(
        "check_sprite_frame", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-sprite-frame.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.read_png


def read_cells(path):
    cells = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if (len(fields) < 7 or fields[6] not in ("exact", "texels", "animates")
                    or (fields[6] == "exact" and len(fields) != 11) or (fields[6] == "texels" and len(fields) != 23)):
                raise ValueError(f"{path}:{number}: not a cell line: {line!r}")
            rect = tuple(int(v) for v in fields[:4])
            expected = tuple(int(v) for v in fields[7:11]) if fields[6] == "exact" else None
            texels = ([tuple(int(v) for v in fields[7 + 4 * i:11 + 4 * i]) for i in range(4)]
                      if fields[6] == "texels" else None)
            cells.append({"rect": rect, "effect": fields[4], "path": fields[5], "expected": expected, "texels": texels})
    if not cells:
        raise ValueError(f"{path} lists no cell")
    return cells


def samples(rect):
    x0, y0, x1, y1 = rect
    width, height = x1 - x0 - 2 * EDGE, y1 - y0 - 2 * EDGE
    for i in range(16):
        for j in range(16):
            yield x0 + EDGE + width * i // 15, y0 + EDGE + height * j // 15


def check_cells(cells, frames, names):
    failures = []
    first, last = frames
    for cell in cells:
        label = f"effect {cell['effect']} ({cell['path']}) at {cell['rect']}"
        x0, y0, x1, y1 = cell["rect"]
        if x0 < 0 or y0 < 0 or x1 > first[0] or y1 > first[1] or x1 - x0 <= 2 * EDGE or y1 - y0 <= 2 * EDGE:
            failures.append(f"{label}: the rectangle is not inside the {first[0]}x{first[1]} frame")
            continue
        if cell["texels"] is not None:
            for (width, height, pixel), name in zip(frames, names):
                seen = set()
                wrong = []
                for x, y in samples(cell["rect"]):
                    near = [i for i, texel in enumerate(cell["texels"])
                            if all(abs(a - b) <= TOLERANCE for a, b in zip(pixel(x, y), texel))]
                    if near:
                        seen.add(near[0])
                    else:
                        wrong.append((x, y, pixel(x, y)))
                if wrong:
                    x, y, value = wrong[0]
                    failures.append(f"{label}: {len(wrong)} of 256 samples of {name} are none of its texels; ({x}, {y}) is {value}")
                elif len(seen) < 2:
                    failures.append(f"{label}: {name} shows only one of its texels")
            continue
        if cell["expected"] is None:
            moved = sum(1 for x, y in samples(cell["rect"]) if first[2](x, y) != last[2](x, y))
            if moved <= MOVING_SAMPLES:
                failures.append(f"{label}: animates, but only {moved} of 256 samples differ between {names[0]} and {names[1]}")
            continue
        for (width, height, pixel), name in zip(frames, names):
            wrong = [(x, y, pixel(x, y)) for x, y in samples(cell["rect"])
                     if any(abs(a - b) > TOLERANCE for a, b in zip(pixel(x, y), cell["expected"]))]
            if wrong:
                x, y, seen = wrong[0]
                failures.append(f"{label}: {len(wrong)} of 256 samples of {name} are not {cell['expected']}; ({x}, {y}) is {seen}")
    return failures


def same_pixels(a, b):
    if a[0] != b[0] or a[1] != b[1]:
        return False
    return all(a[2](x, y) == b[2](x, y) for y in range(a[1]) for x in range(a[0]))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cells")
    parser.add_argument("runs", nargs="+")
    parser.add_argument("--frames", default="2,60")
    parser.add_argument("--log", action="append", default=[])
    options = parser.parse_args(argv)
    read_png = png_reader()
    names = [f"frame-{int(n):06d}.png" for n in options.frames.split(",")]
    if len(names) != 2:
        print("check-effects-frame: --frames names two frames")
        return 1
    failures = []
    try:
        cells = read_cells(options.cells)
        runs = [[read_png(os.path.join(run, name)) for name in names] for run in options.runs]
    except (OSError, ValueError) as error:
        print(f"check-effects-frame: {error}")
        return 1
    failures += check_cells(cells, runs[0], names)
    for run, frames in zip(options.runs[1:], runs[1:]):
        for name, ours, theirs in zip(names, runs[0], frames):
            if not same_pixels(ours, theirs):
                failures.append(f"{run}/{name} differs from {options.runs[0]}/{name}")
    for log in options.log:
        with open(log, encoding="utf-8", errors="replace") as text:
            for line in text:
                if any(fault in line for fault in LOG_FAULTS):
                    failures.append(f"{log}: {line.strip()[:200]}")
                    break
    for failure in failures:
        print(f"check-effects-frame: {failure}")
    if failures:
        return 1
    exact = sum(1 for cell in cells if cell["expected"] is not None)
    texels = sum(1 for cell in cells if cell["texels"] is not None)
    print(f"check-effects-frame: {exact} exact cells hold their colours, {texels} cells show exact texels, "
          f"{len(cells) - exact - texels} cells animate, {len(runs)} run(s) alike")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
