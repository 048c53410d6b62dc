#!/usr/bin/env python3
"""Reads a window dump (xwd, 24- or 32-bit TrueColor ZPixmap) and writes it as a PNG file, or
prints how many pixels of it are not the most common colour (what the window shows beyond its
background).

usage: xwd-image.py DUMP.xwd [--png OUT.png] [--count-drawn]"""
import struct
import sys
import zlib


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    header_size = struct.unpack(">I", data[:4])[0]
    fields = struct.unpack(">25I", data[:100])
    (_, version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, visual_class, red_mask, green_mask, blue_mask, _bits_rgb,
     _colormap_entries, ncolors, _ww, _wh, _wx, _wy, _border) = fields
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit(f"{path}: not a 24/32-bit ZPixmap window dump")
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        row = bytearray()
        for x in range(width):
            chunk = line[x * step:(x + 1) * step]
            value = int.from_bytes(chunk, "little" if order == "<" else "big")
            row += bytes(((value >> s) & 0xFF) for s in shifts)
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    width, height, rows = read_xwd(sys.argv[1])
    args = sys.argv[2:]
    if "--png" in args:
        write_png(args[args.index("--png") + 1], width, height, rows)
    if "--count-drawn" in args:
        counts = {}
        for r in rows:
            for i in range(0, len(r), 3):
                key = r[i:i + 3]
                counts[key] = counts.get(key, 0) + 1
        background = max(counts.values())
        print(width * height - background, len(counts))


if __name__ == "__main__":
    main()
