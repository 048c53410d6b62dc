#!/usr/bin/env python3
"""Checks two captured frames of the particle-kernels stage's top band (orthographic camera of
half-height 5 at the origin), one second and two seconds in. "Comet" is pushed along x from -2.5 at 2
units a second; its trail points live 1.4 s, so one second in a continuous green strip runs from its
start to the particle (x -0.5) and nothing lies ahead of it, and two seconds in the strip runs from
about x -1.3 to the particle at 1.5 while its first second of points has expired (no green left of
-1.6). "Ribbon" rises from (-1.5, 2.7): its small particles lie 0.2 apart, and the ribbon joins them
into one unbroken green strip, narrow across. "Tagged", white with the custom colour (1, 0.5, 0) in its
first custom data stream, is drawn by the custom data shader in that orange. Exit status 1 names the
first wrong pixel."""
import importlib.util
import os
import sys

HALF_HEIGHT = 5.0
COMET_Y = 4.4
RIBBON_X, RIBBON_LOW, RIBBON_HIGH = -1.5, 2.85, 3.55
TAGGED_CENTRE, TAGGED_HALF = (1.5, 3.4), 0.4
ORANGE = (255, 128, 0)


def read_png(path):
    """The sprite checker's PNG reader: width, height and a pixel(x, y) of RGB values."""
    spec = importlib.util.spec_from_file_location(
        "check_sprite_frame", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-sprite-frame.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    width, height, rgba = module.read_png(path)
    return width, height, lambda x, y: rgba(x, y)[:3]


class Frame:
    def __init__(self, path):
        self.path = path
        self.width, self.height, self.pixel = read_png(path)
        self.scale = self.height / (2.0 * HALF_HEIGHT)

    def at(self, x, y):
        px = min(max(int(self.width / 2.0 + x * self.scale), 0), self.width - 1)
        py = min(max(int(self.height / 2.0 - y * self.scale), 0), self.height - 1)
        return self.pixel(px, py)


def is_green(c):
    return c[1] > 200 and c[0] < 60 and c[2] < 60


def is_white(c):
    return min(c) > 200


def steps(low, high, step=0.05):
    n = int(round((high - low) / step))
    return [low + i * step for i in range(n + 1)]


def fail(frame, what, x, y):
    print(f"{frame.path}: {what} at ({x:.2f}, {y:.2f}): {frame.at(x, y)}")
    return 1


def check_comet(frame, strip, clear):
    for x in steps(*strip):
        if not is_green(frame.at(x, COMET_Y)):
            return fail(frame, "no green trail strip", x, COMET_Y)
    for low, high in clear:
        for x in steps(low, high):
            if is_green(frame.at(x, COMET_Y)):
                return fail(frame, "green where the comet's trail must not be", x, COMET_Y)
    # The strip is the particle's width (0.25) across, not more.
    for dy in (-0.3, 0.3):
        if is_green(frame.at(strip[0] + 0.2, COMET_Y + dy)):
            return fail(frame, "the trail strip is too wide", strip[0] + 0.2, COMET_Y + dy)
    return 0


def check_ribbon(frame):
    green = 0
    samples = steps(RIBBON_LOW, RIBBON_HIGH, 0.02)
    for y in samples:
        c = frame.at(RIBBON_X, y)
        if not (is_green(c) or is_white(c)):
            return fail(frame, "a gap in the ribbon", RIBBON_X, y)
        green += 1 if is_green(c) else 0
    # Particles of size 0.1 every 0.2 would cover at most half the line without the ribbon.
    if green < 0.6 * len(samples):
        print(f"{frame.path}: the ribbon line is green at only {green} of {len(samples)} samples")
        return 1
    for dx in (-0.25, 0.25):
        if is_green(frame.at(RIBBON_X + dx, 3.2)):
            return fail(frame, "green beside the ribbon", RIBBON_X + dx, 3.2)
    return 0


def check_tagged(frame):
    cx, cy = TAGGED_CENTRE
    for dx in (-0.75 * TAGGED_HALF, 0.0, 0.75 * TAGGED_HALF):
        for dy in (-0.75 * TAGGED_HALF, 0.0, 0.75 * TAGGED_HALF):
            c = frame.at(cx + dx, cy + dy)
            if any(abs(a - b) > 8 for a, b in zip(c, ORANGE)):
                return fail(frame, "Tagged is not in its custom data colour", cx + dx, cy + dy)
    if frame.at(cx, cy + 1.5 * TAGGED_HALF) == frame.at(cx, cy):
        return fail(frame, "Tagged is larger than its size", cx, cy + 1.5 * TAGGED_HALF)
    return 0


def main(one_second, two_seconds):
    first, second = Frame(one_second), Frame(two_seconds)
    status = check_comet(first, (-2.4, -0.7), [(-0.3, 2.7)])
    status = status or check_comet(second, (-1.1, 1.3), [(-2.7, -1.6), (1.7, 2.7)])
    status = status or check_ribbon(first) or check_ribbon(second)
    status = status or check_tagged(first) or check_tagged(second)
    if status == 0:
        print("particle trails band: comet trail, ribbon and custom data colour as expected")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
