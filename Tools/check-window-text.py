#!/usr/bin/env python3
"""Checks that a window dump shows every stroke of stage level's intro text that the headless frame of the same view
shows: each column of the frame's text ink, scaled into the window, must have ink (a pixel clearly darker than the
panel around the text) in the window columns its footprint falls in. Scaling by nearest sampling drops whole one-pixel strokes
("ap the rec X to play"); a filtered scale keeps each one, lighter.

With --white (stage game's white text on its panels and sky) the ink is the frame's white, a window pixel is ink when
it is clearly lighter and no more coloured than what is around the text, each line of text is checked on its own
(a stroke of one line cannot stand in for another's), and no ink may touch the frame's left or right edge (a line
wider than the screen loses its glyphs there).

usage: check-window-text.py [--white] FRAME.png WINDOW.xwd"""
import importlib.util
import os
import struct
import sys
import zlib

# The intro text's colour, and how close a frame pixel must be to it to count as its ink.
TEXT = (40, 40, 110)
TEXT_TOLERANCE = 8
# How much darker than the panel around it a window pixel must be to count as ink, and how near its blue.
INK_DARKER = 80
INK_BLUE = 30


def load_xwd_reader():
    spec = importlib.util.spec_from_file_location("xwd_image", os.path.join(os.path.dirname(__file__), "xwd-image.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.read_xwd


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, width, height, colour = 8, b"", 0, 0, 0
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: not an 8-bit RGB(A) PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    step = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def luminance(pixel):
    return (pixel[0] * 299 + pixel[1] * 587 + pixel[2] * 114) // 1000


def chroma(pixel):
    return max(pixel) - min(pixel)


# How much lighter than what is around it a window pixel of white text must be, and how much more coloured it may be.
WHITE_LIGHTER = 40
WHITE_CHROMA = 10
EDGE_COLUMNS = 2


def text_lines(ink):
    """The rows of ink split into lines: runs of rows that hold ink."""
    rows = sorted({y for _, y in ink})
    lines, start = [], None
    for i, y in enumerate(rows):
        if start is None:
            start = y
        if i + 1 == len(rows) or rows[i + 1] != y + 1:
            lines.append((start, y))
            start = None
    return lines


def check_white(frame, fw, fh, window, ww, wh):
    ink = [(x, y) for y in range(fh) for x in range(fw) if min(frame[y][x]) >= 250]
    if len(ink) < 50:
        raise SystemExit(f"check-window-text: the frame shows no white text ({len(ink)} ink pixels)")
    edge = [(x, y) for x, y in ink if x < EDGE_COLUMNS or x >= fw - EDGE_COLUMNS]
    if edge:
        raise SystemExit(f"check-window-text: text runs off the screen's side ({len(edge)} ink pixels at the edge, "
                         f"first at {edge[0]})")
    scale = ww / fw
    if wh > fh * scale + 1:
        raise SystemExit(f"check-window-text: the window ({ww}x{wh}) is not the frame ({fw}x{fh}) scaled")
    missing, columns_checked = [], 0
    lines = text_lines(ink)
    for y0, y1 in lines:
        line_ink = [(x, y) for x, y in ink if y0 <= y <= y1]
        x0, x1 = min(x for x, _ in line_ink), max(x for x, _ in line_ink)
        top, bottom = max(0, int(y0 * scale) - 1), min(wh - 1, int(y1 * scale) + 1)
        band = [window[y][x] for y in range(top, bottom + 1) for x in range(max(0, int(x0 * scale) - 1), min(ww, int(x1 * scale) + 2))]
        around = sorted(band, key=luminance)[len(band) // 4]

        def inked(pixel):
            return luminance(pixel) >= luminance(around) + WHITE_LIGHTER and chroma(pixel) <= chroma(around) + WHITE_CHROMA
        for x in sorted({x for x, _ in line_ink}):
            columns_checked += 1
            near = range(max(0, int(x * scale - 0.5)), min(ww, int(x * scale + 0.5) + 1))
            if not any(inked(window[y][wx]) for wx in near for y in range(top, bottom + 1)):
                missing.append((x, y0))
    if missing:
        raise SystemExit(f"check-window-text: {len(missing)} of the text's {columns_checked} ink columns show no ink in the "
                         f"window at scale {scale:.3f} (frame column, line top: {missing[:12]})")
    print(f"check-window-text: all {columns_checked} ink columns of {len(lines)} lines of white text show in the window "
          f"at scale {scale:.3f}, none at the screen's sides")


def main():
    arguments = sys.argv[1:]
    white = arguments[:1] == ["--white"]
    if white:
        arguments = arguments[1:]
    if len(arguments) != 2:
        raise SystemExit(__doc__)
    fw, fh, frame = read_png(arguments[0])
    ww, wh, raw = load_xwd_reader()(arguments[1])
    window = [[tuple(row[x * 3:x * 3 + 3]) for x in range(ww)] for row in raw]
    if white:
        check_white(frame, fw, fh, window, ww, wh)
        return
    ink = [(x, y) for y in range(fh) for x in range(fw)
           if all(abs(frame[y][x][c] - TEXT[c]) <= TEXT_TOLERANCE for c in range(3))]
    if len(ink) < 50:
        raise SystemExit(f"check-window-text: the frame shows no intro text ({len(ink)} ink pixels)")
    x0, x1 = min(x for x, _ in ink), max(x for x, _ in ink)
    y0, y1 = min(y for _, y in ink), max(y for _, y in ink)
    # A window taller than the screen is dumped as far as the screen reaches.
    scale = ww / fw
    if wh > fh * scale + 1:
        raise SystemExit(f"check-window-text: the window ({ww}x{wh}) is not the frame ({fw}x{fh}) scaled")
    top, bottom = max(0, int(y0 * scale) - 1), int(y1 * scale) + 2
    if bottom >= wh:
        raise SystemExit(f"check-window-text: the window dump ({ww}x{wh}) ends above the text")
    band = [window[y][x] for y in range(top, bottom + 1) for x in range(max(0, int(x0 * scale) - 1), min(ww, int(x1 * scale) + 2))]
    panel = sorted(luminance(p) for p in band)[len(band) // 2]
    panel_blue = sorted(p[2] for p in band)[len(band) // 2]

    # The text's ink, blended or not, keeps about the panel's blue while it darkens it (the panel's darker edge loses
    # blue, the sky beyond it has much more).
    def inked(pixel):
        return luminance(pixel) <= panel - INK_DARKER and abs(pixel[2] - panel_blue) <= INK_BLUE
    columns = sorted({x for x, _ in ink})
    missing = []
    for x in columns:
        # The window columns the frame column's footprint falls in.
        near = range(max(0, int(x * scale - 0.5)), min(ww, int(x * scale + 0.5) + 1))
        if not any(inked(window[y][wx]) for wx in near for y in range(top, bottom + 1)):
            missing.append(x)
    if missing:
        raise SystemExit(f"check-window-text: {len(missing)} of the text's {len(columns)} ink columns show no ink in the "
                         f"window at scale {scale:.3f} (frame columns {missing[:12]})")
    print(f"check-window-text: all {len(columns)} ink columns of the intro text show in the window at scale {scale:.3f}")


if __name__ == "__main__":
    main()
