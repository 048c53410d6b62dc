#!/usr/bin/env python3
"""Checks a captured frame of the particle-kernels stage one second in (orthographic camera of
half-height 5 at the origin), in the force-field band (y from -2.5 to 0): the sphere force field at
(0, -1.25) pulls the motionless particles of "Drawn" (red, emitted at (-1.6, -0.5), layer-mask mode)
and of "Listed" (green, at (1.6, -0.5), naming the field in its list) in toward its centre and on
through it, so each colour shows near the centre and on the far side of it; "Unmoved" (blue, at
(0, -2.2), mask 0) is not pulled, so its particles stay a dot at its emitter. Exit status 1 names the
first failed check."""
import importlib.util
import math
import os
import sys

HALF_HEIGHT = 5.0
BAND = (-2.8, -2.5, 2.8, 0.0)  # left, bottom, right, top in world units
CENTRE = (0.0, -1.25)
NEAR_CENTRE = 0.3
UNMOVED = (0.0, -2.2)
UNMOVED_REACH = 0.2
# (name, colour test, emitter x, far side test on world x)
PULLED = [
    ("Drawn", lambda r, g, b: r > 200 and g < 60 and b < 60, -1.6, lambda x: x > 0.5),
    ("Listed", lambda r, g, b: g > 200 and r < 60 and b < 60, 1.6, lambda x: x < -0.5),
]


def load_reader():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-particles-frame.py")
    spec = importlib.util.spec_from_file_location("particles_frame", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.read_png


def main(path):
    width, height, pixel = load_reader()(path)
    scale = height / (2.0 * HALF_HEIGHT)

    def world(px, py):
        return (px - width / 2.0) / scale, (height / 2.0 - py) / scale

    left, bottom, right, top = BAND
    x0, x1 = max(int(width / 2.0 + left * scale), 0), min(int(width / 2.0 + right * scale), width)
    y0, y1 = max(int(height / 2.0 - top * scale), 0), min(int(height / 2.0 - bottom * scale), height)
    found = {name: {"near": 0, "far": 0} for name, *_ in PULLED}
    blue = 0
    for py in range(y0, y1):
        for px in range(x0, x1):
            r, g, b, _ = pixel(px, py)
            x, y = world(px + 0.5, py + 0.5)
            for name, wanted, _, far in PULLED:
                if wanted(r, g, b):
                    if math.hypot(x - CENTRE[0], y - CENTRE[1]) < NEAR_CENTRE:
                        found[name]["near"] += 1
                    if far(x) and y < CENTRE[1]:
                        found[name]["far"] += 1
            if b > 200 and r < 60 and g < 60:
                if math.hypot(x - UNMOVED[0], y - UNMOVED[1]) > UNMOVED_REACH:
                    print(f"Unmoved's blue at ({px}, {py}), world ({x:.2f}, {y:.2f}): a system with mask 0 was moved")
                    return 1
                blue += 1
    for name, *_ in PULLED:
        if found[name]["near"] == 0:
            print(f"{name}'s particles never come within {NEAR_CENTRE} of the field's centre: not pulled in")
            return 1
        if found[name]["far"] == 0:
            print(f"{name}'s particles never pass the field's centre")
            return 1
    if blue == 0:
        print("no blue at Unmoved's emitter: the system is missing")
        return 1
    print(f"force-field band {width}x{height}: Drawn and Listed pulled through the centre "
          f"({found['Drawn']['near']} and {found['Listed']['near']} px near it), Unmoved a dot of {blue} px")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
