#!/usr/bin/env python3
"""Checks a captured frame of the camera-sprite stage: the camera's clear colour in the four corners
and the sample checker's exact texels at the centres of the sprite's texels (orthographic camera of
half-height 1, a one-unit sprite at the origin, texel row 0 at the bottom). Exit status 1 names the
first wrong pixel."""
import sys

from frame_png import read_png

BACKGROUND = (64, 128, 191, 255)


def checker_texel(index):
    dark = ((index % 4) + (index // 4)) % 2 == 0
    return (32 + index if dark else 224 - index, 16 * index, 200 if dark else 40, 255)


def main(path):
    width, height, pixel = read_png(path)
    for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        if pixel(x, y) != BACKGROUND:
            print(f"corner ({x}, {y}) is {pixel(x, y)}, not the clear colour {BACKGROUND}")
            return 1
    texel = height / 2.0 / 4.0
    for row in range(4):
        for column in range(4):
            x = int(width / 2.0 + (column - 1.5) * texel)
            y = int(height - (height / 2.0 + (row - 1.5) * texel))
            expected = checker_texel(row * 4 + column)
            if pixel(x, y) != expected:
                print(f"texel ({column}, {row}) at ({x}, {y}) is {pixel(x, y)}, not {expected}")
                return 1
    print(f"camera-sprite frame {width}x{height}: clear colour in the corners, all 16 checker texels exact")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
