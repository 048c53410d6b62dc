#!/usr/bin/env python3
"""Checks a captured frame of the camera-sprite stage: the camera's clear colour in the four corners
and the sample checker's exact texels at the centres of the sprite's texels (orthographic camera of
half-height 1, a one-unit sprite at the origin, texel row 0 at the bottom). Exit status 1 names the
first wrong pixel."""
import struct
import sys
import zlib

BACKGROUND = (64, 128, 191, 255)


def checker_texel(index):
    dark = ((index % 4) + (index // 4)) % 2 == 0
    return (32 + index if dark else 224 - index, 16 * index, 200 if dark else 40, 255)


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, chunk = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unexpected PNG format")
        elif kind == b"IDAT":
            idat += chunk
    channels = 3 if colour == 2 else 4
    raw, stride, rows, previous, at = zlib.decompress(idat), width * channels, [], bytearray(width * channels), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    def pixel(x, y):
        values = tuple(rows[y][x * channels:(x + 1) * channels])
        return values if channels == 4 else values + (255,)
    return width, height, pixel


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
