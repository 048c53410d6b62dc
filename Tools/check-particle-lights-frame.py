#!/usr/bin/env python3
"""Checks captured frames of the particle-kernels stage's bottom band (orthographic camera of half-height 5
at the origin). The lights row: the grey-blue "LitPanel" is drawn with a shader lit only by point lights, and
the only lights in the band are those the lights module of "Glow" gives half of its orange particles (its
template light is switched off). So the panel, away from the particles themselves, is lit orange somewhere
near them (red above green above blue, well over the unlit floor), while its far upper-right corner, out of
every light's reach, stays at the unlit floor (5% of the panel colour). The sub-emitter row: "Shell" sends
white particles up that die 1.6 units above their emitter, and its death sub-emitter "ShellBurst" shows green
there and nowhere else on the right half. Every frame given is checked; exit status 1 names the first wrong
pixel."""
import importlib.util
import os
import sys

HALF_HEIGHT = 5.0
PANEL_CENTRE, PANEL_HALF = (-1.35, -3.75), (1.3, 1.15)
GLOW_COLOUR = (255, 153, 51)
# The unlit floor: 5% of the panel colour (0.8, 0.8, 0.9), with a little room for rounding.
FLOOR_MAX = 16
LIT_MIN_RED = 80
CORNER = (-0.15, -2.7)
SHELL_X, SHELL_ORIGIN_Y, DEATH_Y = 1.35, -4.8, -3.2
BURST_HALF = 0.35
RIGHT_HALF_BOX = (0.2, 2.8, -5.0, -2.5)


def read_png(path):
    """The sprite checker's PNG reader: width, height and a pixel(x, y) of RGBA values."""
    spec = importlib.util.spec_from_file_location(
        "check_sprite_frame", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-sprite-frame.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.read_png(path)


def to_pixel(width, height, x, y):
    scale = height / (2.0 * HALF_HEIGHT)
    return int(width / 2.0 + x * scale), int(height / 2.0 - y * scale)


def pixels_in(width, height, pixel, box, test):
    """Pixels of the world box (x0, x1, y0, y1) that pass the test."""
    x0, y1p = to_pixel(width, height, box[0], box[2])
    x1, y0p = to_pixel(width, height, box[1], box[3])
    found = []
    for y in range(max(y0p, 0), min(y1p, height)):
        for x in range(max(x0, 0), min(x1, width)):
            p = pixel(x, y)
            if test(p):
                found.append((x, y, p))
    return found


def is_glow(p):
    return all(abs(a - b) <= 8 for a, b in zip(p[:3], GLOW_COLOUR))


def is_green(p):
    return p[1] > 200 and p[0] < 90 and p[2] < 110


def check_lights(path, width, height, pixel):
    box = (PANEL_CENTRE[0] - PANEL_HALF[0] + 0.05, PANEL_CENTRE[0] + PANEL_HALF[0] - 0.05,
           PANEL_CENTRE[1] - PANEL_HALF[1] + 0.05, PANEL_CENTRE[1] + PANEL_HALF[1] - 0.05)
    panel = pixels_in(width, height, pixel, box, lambda p: not is_glow(p))
    if not panel:
        print(f"{path}: no panel pixel outside the particles")
        return 1
    x, y, brightest = max(panel, key=lambda e: e[2][0])
    r, g, b = brightest[:3]
    if not (r >= LIT_MIN_RED and r > g > b):
        print(f"{path}: the brightest panel pixel ({x}, {y}) is {(r, g, b)}, not lit orange")
        return 1
    cx, cy = to_pixel(width, height, *CORNER)
    corner = pixel(cx, cy)
    if max(corner[:3]) > FLOOR_MAX or min(corner[:3]) == 0:
        print(f"{path}: the panel's far corner ({cx}, {cy}) is {corner[:3]}, not the unlit floor")
        return 1
    return 0


def check_burst(path, width, height, pixel):
    green = pixels_in(width, height, pixel, RIGHT_HALF_BOX, is_green)
    if not green:
        print(f"{path}: no green burst on the right half")
        return 1
    sx, sy = to_pixel(width, height, SHELL_X, DEATH_Y)
    reach = BURST_HALF * height / (2.0 * HALF_HEIGHT)
    for x, y, p in green:
        if abs(x - sx) > reach or abs(y - sy) > reach:
            print(f"{path}: green pixel ({x}, {y}) {p[:3]} lies away from where the shells die ({sx}, {sy})")
            return 1
    white = pixels_in(width, height, pixel, (SHELL_X - 0.2, SHELL_X + 0.2, SHELL_ORIGIN_Y - 0.1, DEATH_Y - 0.2),
                      lambda p: min(p[:3]) > 240)
    if not white:
        print(f"{path}: no rising white shell below its death height")
        return 1
    return 0


def main(paths):
    for path in paths:
        width, height, pixel = read_png(path)
        status = check_lights(path, width, height, pixel) or check_burst(path, width, height, pixel)
        if status:
            return status
    print(f"particle lights and sub-emitters: {len(paths)} frames lit near the glow and bursting where shells die")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
