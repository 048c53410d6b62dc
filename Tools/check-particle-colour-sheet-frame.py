#!/usr/bin/env python3
"""Checks the colour and sheet band of the particle-kernels stage (orthographic camera of half-height
5 at the origin) in the frames a run captured every 15th frame at 30 frames a second, given the folder
that holds them (frame-000015.png ... frame-000090.png).

Every frame: the three sheet particles show the numbered tile their time mode gives at that age (tile
k is the flat colour (10k + 5, 255 - 10k, 60)): "SheetLifetime" over its 6.1538 s life on 4 x 4,
"SheetFrameRate" at 8 frames a second from start frame 1/32 on 4 x 4, and "SheetRow" in row 3 of its
5 x 5 sheet only (frames 15 to 19) at 20 frames a second from start frame 0.1.
Half a second into each loop (frames 15, 45 and 75), "SpeedTint"'s particles, all emitted at the loop's
start with speeds 0.5 to 5, lie along the screen's x at half their speed from the emitter: the slow
ones near it red, the fast ones furthest out blue, and every particle's colour the red-to-blue blend
at its speed over (0, 5). Exit status 1 names the first wrong pixel."""
import math
import importlib.util
import os
import sys

HALF_HEIGHT = 5.0
FPS = 30.0
SHEET_Y = 1.6
# name -> (x, tiles, frame of an age in seconds)
SHEETS = {
    "SheetLifetime": (-1.9, 4, lambda age: math.floor(16 * 0.9999 * age / 6.1538)),
    "SheetFrameRate": (-0.5, 4, lambda age: math.floor(16 * ((0.03125 + age / 2.0) % 1.0))),
    "SheetRow": (0.9, 5, lambda age: 15 + math.floor(5 * ((0.1 + 0.8 * age) % 1.0))),
}
TINT_X, TINT_Y, TINT_TOP_SPEED, TINT_AGE = -2.6, 0.5, 5.0, 0.5
TINT_FRAMES = (15, 45, 75)


def read_png(path):
    """The sprite checker's PNG reader: width, height and a pixel(x, y) of RGB values."""
    spec = importlib.util.spec_from_file_location(
        "check_sprite_frame", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-sprite-frame.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    width, height, rgba = module.read_png(path)
    return width, height, lambda x, y: rgba(x, y)[:3]


def to_pixel(width, height, x, y):
    scale = height / (2.0 * HALF_HEIGHT)
    return int(width / 2.0 + x * scale), int(height / 2.0 - y * scale), scale


def tile_of(rgb):
    """The tile number a pixel shows, or None when it is no tile's colour."""
    r, g, b = rgb
    k = round((r - 5) / 10.0)
    if 0 <= k <= 24 and abs(r - (10 * k + 5)) <= 3 and abs(g - (255 - 10 * k)) <= 3 and abs(b - 60) <= 3:
        return k
    return None


def check_sheets(frame, width, height, pixel):
    age = frame / FPS
    for name, (x, _, frame_of) in SHEETS.items():
        px, py, _ = to_pixel(width, height, x, SHEET_Y)
        shown = tile_of(pixel(px, py))
        wanted = frame_of(age)
        if shown != wanted:
            print(f"frame {frame}: {name} at ({px}, {py}) is {pixel(px, py)}, tile {shown}, not tile {wanted}")
            return 1
    return 0


def check_tint(frame, width, height, pixel):
    x0, py, scale = to_pixel(width, height, TINT_X, TINT_Y)
    # The particles' pixels: saturated red to blue, no green.
    found = []
    for px in range(x0 - 10, width):
        r, g, b = pixel(px, py)
        if g < 40 and r + b > 200:
            found.append((px, r, b))
    if len(found) < 20:
        print(f"frame {frame}: only {len(found)} speed-tinted pixels on row {py}")
        return 1
    _, r, b = found[0]
    if not (r > 180 and b < 70):
        print(f"frame {frame}: the slowest particle at ({found[0][0]}, {py}) is {(r, b)} in red and blue, not red")
        return 1
    _, r, b = found[-1]
    if not (b > 200 and r < 40):
        print(f"frame {frame}: the fastest particle at ({found[-1][0]}, {py}) is {(r, b)} in red and blue, not blue")
        return 1
    for px, r, b in found:
        t = min(max((px - x0) / scale / (TINT_AGE * TINT_TOP_SPEED), 0.0), 1.0)
        if abs(b - 255 * t) > 45 or abs(r - 255 * (1 - t)) > 45:
            print(f"frame {frame}: the particle pixel at ({px}, {py}) is {(r, b)} in red and blue, not the colour of speed {5 * t:.2f}")
            return 1
    return 0


def main(folder):
    checked = 0
    for frame in range(15, 91, 15):
        path = os.path.join(folder, f"frame-{frame:06d}.png")
        width, height, pixel = read_png(path)
        if check_sheets(frame, width, height, pixel):
            return 1
        if frame in TINT_FRAMES and check_tint(frame, width, height, pixel):
            return 1
        checked += 1
    print(f"particle-kernels colour and sheet band: {checked} frames, sheet tiles by lifetime, frame rate and row 3, slow particles red and fast ones blue")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: check-particle-colour-sheet-frame.py FRAMES_FOLDER")
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
