#!/usr/bin/env python3
"""Checks a captured frame of the particles stage one second in (orthographic camera of half-height 5
at the origin): the renderer row's twins show red (oldest in front) and blue (youngest in front) at
their spot, the render-mode None system leaves no green, and the size-50 "Huge" particle spans at
most half the view's width (its renderer's largest screen size) and more than 0.4 of it; the
texture-sheet particle, 0.25 s old at 10 frames a second on a 2 x 2 sheet, shows tile 2 (magenta).
The mesh row: "Cubes" is a diamond of exactly 64 grey (a cube turned 45 degrees, as wide as its
diagonal), "Wide" a 2:1 grey rectangle, "Mixed" shows both its grey cube and its green quad, and
"SheetCube" shows tile 0 of the sheet (orange halved by the cube's colour 128).
Given a second frame (half a second in), it checks the module row there: "Fade" half way from red to
blue, "Grow" about one unit wide (half its start size 2) and "Falling" about 1.2 units below its
emitter under the default gravity. In every further frame before 0.6 s the module row is judged by the
particles' age, which Fade's colour gives to 1/255 s: that colour is the exact red-to-blue blend within
1, Grow's edge is 2 x age, Falling has dropped by the stepped fall, and Sized's visible strip puts its
edges at half its start size around its emitter, each within a pixel. The first frame's noise row is checked too: the cyan "Turbulent"
stream, which would be a line one particle high without its noise, fans out over more than half a unit
of height, and the violet "Ripple" stream waves up and down by more than 0.4 units. The first frame
also shows the shaped-emission row (over the others, under the mesh row): "Ring"'s four cyan squares centred exactly
2 units right, left, above and below its emitter and none between them, "Corners"' purple squares on
the four corners of its quad mesh, "Crate"'s amber particles only inside its 2 x 1 box with every
quarter of it hit, and "Tinted"'s particles each in the colour of its texel's quarter of the
rectangle, none in the clipped upper-right quarter. Further frames (named frame-N.png, N frames of
1/30 s in) show the burst row along the bottom: "Burst" only before 0.75 s, "Cycles" only in 0-0.5,
1-1.5 and 2-2.5 s, "Delayed" from 0.5 s and "Off" never; a frame closer than 0.05 s to a system's
start or end is not judged for it. The same frames show the collision row, each system in a colour of its own:
pink "Rain" never below the floor's top (y -4.3) and, from 1 s on, lying on it; pale yellow "Bounce" never
below its plane at y -1, reaching it and, from 1 s on, never lying on it; teal "Sieve" reaching the kill
zone's top (y -3.1) and never in the zone's lower half or below it; lime "Pusher" held at the pushed box's
left face (x -0.25) up to 1 s, where it would fly free to beyond x 0.9, and 0.5 units further on by the last
frame, the box pushed along yet still holding it in the view; and the white "Fireworks" particle rising from
(-2.1, 2.2) at 1 unit a second until 1 s, then gone, with green "Sparks" in its place at y 3.2, and from
1.5 s the red "Embers" the sparks give birth to falling from them in their column (a chain of sub-emitters).
The same frames show the velocity systems, small squares moved only by their velocity modules: from 0.6 s on
mint "SwirlParticles" draws a ring about its centre (0.1 left of its emitter at (2.2, 3.8)), in every
eighth of the turn and never further out than its particles' radius 0.6, where without its orbit and push it
would be one spot, and reaching out to near that radius; orange "RiserParticles" never leaves its column at x -2.6 nor drops below its emitter at y 2,
and from 2 s on it has climbed more than 0.8 units above it.
Exit status 1 names the first wrong pixel."""
import math
import os
import sys

from frame_png import read_png

HALF_HEIGHT = 5.0
TWIN_ROW = -4.0
OLDEST_X, YOUNGEST_X, HIDDEN_X = -1.5, 0.0, 1.5
HIDDEN_HALF = 0.4
HUGE_ROW = 4.0
SHEET_X, SHEET_ROW = 1.5, -2.2
MODULE_ROW = 1.5
FADE_VISIBLE_X = -2.75
MESH_ROW, MESH_SIZE = -2.0, 0.6
CUBES_X, WIDE_X, MIXED_X = -2.2, -1.0, -0.1
SHEET_CUBE_X, SHEET_CUBE_ROW = 1.0, 2.0
GROW_X, FALLING_X = -1.0, 1.0
NOISE_LEFT = -2.8
TURBULENT_BOX = (NOISE_LEFT, 0.8, -2.6, -0.4)
RIPPLE_BOX = (NOISE_LEFT, 0.5, 0.2, 1.6)
RING_CENTRE, RING_RADIUS, RING_COLOUR = (0.0, -0.5), 2.0, (0, 255, 255)
CORNERS_CENTRE, CORNERS_HALF, CORNERS_COLOUR = (0.0, -0.5), 0.5, (128, 0, 255)
CRATE_CENTRE, CRATE_HALF, CRATE_COLOUR, CRATE_PARTICLE_HALF = (-1.5, -2.0), (1.0, 0.5), (255, 191, 0), 0.05
TINTED_CENTRE, TINTED_HALF, TINTED_PARTICLE_HALF = (1.4, 2.0), 0.8, 0.05
BURST_ROW, BURST_HALF, FRAME_SECONDS, BURST_MARGIN = -4.75, 0.2, 1.0 / 30.0, 0.05
# (name, emitter x, the spans of seconds it shows particles in)
BURST_SYSTEMS = (
    ("Burst", -2.4, ((0.0, 0.75),)),
    ("Cycles", -1.5, ((0.0, 0.5), (1.0, 1.5), (2.0, 2.5))),
    ("Delayed", -0.6, ((0.5, 5.5),)),
    ("Off", 0.3, ()),
)
# The collision row: the floor's top, the bounce plane's height, the kill zone's top and centre, the pushed box's
# left face at the start, the particles' half size and each system's place and colour.
FLOOR_TOP, BOUNCE_PLANE, ZONE_TOP, ZONE_CENTRE, BOX_FACE, COLLISION_HALF = -4.3, -1.0, -3.1, -3.4, -0.25, 0.1
RAIN_X, RAIN_COLOUR = -2.0, (255, 96, 160)
BOUNCE_X, BOUNCE_COLOUR = 0.8, (255, 255, 128)
SIEVE_X, SIEVE_COLOUR = 1.8, (0, 160, 128)
PUSHER_ROW, PUSHER_X, PUSHER_SPEED, PUSHER_COLOUR = -4.05, -1.2, 4.0, (160, 255, 0)
FIREWORKS_ORIGIN, FIREWORKS_SPEED, FIREWORKS_LIFETIME, SPARKS_COLOUR = (-2.1, 2.2), 1.0, 1.0, (0, 255, 0)
EMBERS_COLOUR, EMBERS_FROM = (255, 0, 0), 1.5
# The velocity systems: the swirl's orbit centre, its particles' largest radius and when its ring is whole; the
# riser's emitter, the climb it must have made by the given time; the squares' half size and the colours.
# Only the youngest squares, just off the emitter 0.1 from the centre, lie nearer it than SWIRL_INNER.
SWIRL_CENTRE, SWIRL_RADIUS, SWIRL_INNER, SWIRL_WHOLE, SWIRL_COLOUR = (2.1, 3.8), 0.6, 0.12, 0.6, (64, 255, 160)
RISER_ORIGIN, RISER_CLIMB, RISER_CLIMBED, RISER_COLOUR = (-2.6, 2.0), 0.8, 2.0, (255, 160, 64)
VELOCITY_HALF = 0.05
# Texel colours by quarter: (right, up) -> colour; the upper-right texel is clipped.
TINTED_COLOURS = {(False, False): (200, 0, 100), (True, False): (0, 200, 100), (False, True): (100, 0, 200)}


DECODED = {}


def read_frame(path):
    """read_png, once per path: the burst and collision rows read the same frames."""
    if path not in DECODED:
        DECODED[path] = read_png(path)
    return DECODED[path]


def to_pixel(width, height, x, y):
    scale = height / (2.0 * HALF_HEIGHT)
    return int(width / 2.0 + x * scale), int(height / 2.0 - y * scale), scale


def main(path):
    width, height, pixel = read_png(path)
    px, py, scale = to_pixel(width, height, OLDEST_X, TWIN_ROW)
    r, g, b, _ = pixel(px, py)
    if not (r > 200 and g < 40 and b < 40):
        print(f"oldest-in-front twin at ({px}, {py}) is {(r, g, b)}, not red")
        return 1
    px, py, _ = to_pixel(width, height, YOUNGEST_X, TWIN_ROW)
    r, g, b, _ = pixel(px, py)
    if not (b > 200 and r < 40 and g < 40):
        print(f"youngest-in-front twin at ({px}, {py}) is {(r, g, b)}, not blue")
        return 1
    cx, cy, _ = to_pixel(width, height, HIDDEN_X, TWIN_ROW)
    reach = int(HIDDEN_HALF * scale)
    for y in range(cy - reach, cy + reach):
        for x in range(max(cx - reach, 0), min(cx + reach, width)):
            r, g, b, _ = pixel(x, y)
            if g > 200 and r < 40 and b < 40:
                print(f"render mode None drew green at ({x}, {y})")
                return 1
    px, py, _ = to_pixel(width, height, SHEET_X, SHEET_ROW)
    r, g, b, _ = pixel(px, py)
    if not (r > 200 and g < 40 and b > 200):
        print(f"the sheet particle at ({px}, {py}) is {(r, g, b)}, not tile 2's magenta")
        return 1
    _, hy, _ = to_pixel(width, height, 0.0, HUGE_ROW)
    yellow = [x for x in range(width) if (lambda p: p[0] > 200 and p[1] > 200 and p[2] < 40)(pixel(x, hy))]
    if not yellow:
        print(f"no yellow on row {hy}: the huge particle is missing")
        return 1
    span = yellow[-1] - yellow[0] + 1
    if span > width / 2.0 + 2 or span < 0.4 * width:
        print(f"the huge particle spans {span} of {width} pixels, not at most half the view")
        return 1
    status = check_mesh_row(width, height, pixel)
    if status != 0:
        return status
    if check_shape_row(width, height, pixel):
        return 1
    print(f"particles frame {width}x{height}: ring, corners, crate and tint shaped; red and blue twins on top by sort mode, nothing from mode None, sheet tile 2, huge particle {span} px wide,"
          " mesh cubes, wide, mixed and sheet copies")
    return 0


def extent(pixel, width, height, cx, cy, dx, dy):
    """Pixels of the colour at (cx, cy) in one line through it, both ways."""
    colour, count = pixel(cx, cy), -1
    for sign in (1, -1):
        x, y = cx, cy
        while 0 <= x < width and 0 <= y < height and pixel(x, y) == colour:
            x, y, count = x + sign * dx, y + sign * dy, count + 1
    return count


def check_mesh_row(width, height, pixel):
    grey = (64, 64, 64, 255)
    cx, cy, scale = to_pixel(width, height, CUBES_X, MESH_ROW)
    if pixel(cx, cy) != grey:
        print(f"the mesh cube at ({cx}, {cy}) is {pixel(cx, cy)}, not 64 grey")
        return 1
    diagonal = MESH_SIZE * 2 ** 0.5 * scale
    across, down = extent(pixel, width, height, cx, cy, 1, 0), extent(pixel, width, height, cx, cy, 0, 1)
    if abs(across - diagonal) > 3 or abs(down - diagonal) > 3:
        print(f"the mesh cube is {across} x {down} px on its axes, not a diamond {diagonal:.0f} px across")
        return 1
    corner = (cx + int(0.25 * scale), cy - int(0.25 * scale))
    if pixel(*corner) == grey:
        print(f"the mesh cube covers {corner}: a square, not a diamond")
        return 1
    wx, wy, _ = to_pixel(width, height, WIDE_X, MESH_ROW)
    across, down = extent(pixel, width, height, wx, wy, 1, 0), extent(pixel, width, height, wx, wy, 0, 1)
    if pixel(wx, wy) != grey or abs(down - MESH_SIZE * scale) > 3 or abs(across - 2 * down) > 4:
        print(f"the wide mesh particle is {across} x {down} px of {pixel(wx, wy)}, not a 2:1 grey rectangle")
        return 1
    mx, my, _ = to_pixel(width, height, MIXED_X, MESH_ROW)
    seen = {pixel(x, my) for x in range(max(mx - int(0.5 * scale), 0), min(mx + int(1.2 * scale), width))}
    if (0, 255, 0, 255) not in seen or (128, 128, 128, 255) not in seen:
        print("the mixed mesh system does not show both its green quad and its grey cube")
        return 1
    sx, sy, _ = to_pixel(width, height, SHEET_CUBE_X, SHEET_CUBE_ROW)
    r, g, b, _ = pixel(sx, sy)
    if not (abs(r - 128) <= 3 and abs(g - 64) <= 3 and b <= 3):
        print(f"the sheet cube at ({sx}, {sy}) is {(r, g, b)}, not tile 0's orange at half")
        return 1
    return 0


def near(p, colour):
    return all(abs(a - b) <= 8 for a, b in zip(p[:3], colour))


def region(width, height, pixel, centre, half_x, half_y):
    """Every (x, y, pixel) in the box around centre, in units."""
    x0, y0, _ = to_pixel(width, height, centre[0] - half_x, centre[1] + half_y)
    x1, y1, _ = to_pixel(width, height, centre[0] + half_x, centre[1] - half_y)
    for y in range(max(y0, 0), min(y1 + 1, height)):
        for x in range(max(x0, 0), min(x1 + 1, width)):
            yield x, y, pixel(x, y)


def check_shape_row(width, height, pixel):
    scale = height / (2.0 * HALF_HEIGHT)
    for dx, dy in ((RING_RADIUS, 0.0), (-RING_RADIUS, 0.0), (0.0, RING_RADIUS), (0.0, -RING_RADIUS)):
        cx, cy, _ = to_pixel(width, height, RING_CENTRE[0] + dx, RING_CENTRE[1] + dy)
        row = [x for x in range(max(cx - 40, 0), min(cx + 40, width)) if near(pixel(x, cy), RING_COLOUR)]
        column = [y for y in range(max(cy - 40, 0), min(cy + 40, height)) if near(pixel(cx, y), RING_COLOUR)]
        if not row or not column or abs((row[0] + row[-1]) / 2.0 - cx) > 1.0 or abs((column[0] + column[-1]) / 2.0 - cy) > 1.0:
            print(f"no ring square centred at ({cx}, {cy})")
            return 1
    for k in range(4):
        angle = math.pi / 4 + k * math.pi / 2
        px, py, _ = to_pixel(width, height, RING_CENTRE[0] + RING_RADIUS * math.cos(angle), RING_CENTRE[1] + RING_RADIUS * math.sin(angle))
        if near(pixel(px, py), RING_COLOUR):
            print(f"a ring square between the four at ({px}, {py})")
            return 1
    for sx in (-1, 1):
        for sy in (-1, 1):
            px, py, _ = to_pixel(width, height, CORNERS_CENTRE[0] + sx * CORNERS_HALF, CORNERS_CENTRE[1] + sy * CORNERS_HALF)
            if not near(pixel(px, py), CORNERS_COLOUR):
                print(f"the quad corner at ({px}, {py}) is {pixel(px, py)[:3]}, not the corners' purple")
                return 1
    margin = CRATE_PARTICLE_HALF + 1.5 / scale
    quarters = set()
    for x, y, p in region(width, height, pixel, CRATE_CENTRE, CRATE_HALF[0] + 0.5, CRATE_HALF[1] + 0.5):
        if not near(p, CRATE_COLOUR):
            continue
        ux, uy = (x - width / 2.0) / scale - CRATE_CENTRE[0], (height / 2.0 - y) / scale - CRATE_CENTRE[1]
        if abs(ux) > CRATE_HALF[0] + margin or abs(uy) > CRATE_HALF[1] + margin:
            print(f"a crate particle outside its box at ({x}, {y})")
            return 1
        quarters.add((ux > 0, uy > 0))
    if len(quarters) != 4:
        print(f"the crate's particles hit {len(quarters)} of its 4 quarters")
        return 1
    margin = TINTED_PARTICLE_HALF + 1.5 / scale
    seen = set()
    for x, y, p in region(width, height, pixel, TINTED_CENTRE, TINTED_HALF + 0.2, TINTED_HALF + 0.2):
        for (right, up), colour in TINTED_COLOURS.items():
            if not near(p, colour):
                continue
            ux, uy = (x - width / 2.0) / scale - TINTED_CENTRE[0], (height / 2.0 - y) / scale - TINTED_CENTRE[1]
            if (ux > margin) != right and abs(ux) > margin or (uy > margin) != up and abs(uy) > margin:
                print(f"a tinted particle of colour {colour} outside its quarter at ({x}, {y})")
                return 1
            seen.add((right, up))
    if len(seen) != 3:
        print(f"tinted particles in {len(seen)} of the 3 unclipped quarters")
        return 1
    return 0


def white(p):
    return p[0] > 240 and p[1] > 240 and p[2] > 240


def check_module_row(path):
    width, height, pixel = read_png(path)
    px, py, scale = to_pixel(width, height, FADE_VISIBLE_X, MODULE_ROW)
    r, g, b, _ = pixel(px, py)
    if not (90 < r < 170 and g < 40 and 90 < b < 170):
        print(f"the fading particle at ({px}, {py}) is {(r, g, b)}, not half way from red to blue")
        return 1
    gx, gy, _ = to_pixel(width, height, GROW_X, MODULE_ROW)
    run = [x for x in range(max(gx - 120, 0), min(gx + 120, width)) if white(pixel(x, gy))]
    if not run or not (0.85 * scale <= run[-1] - run[0] + 1 <= 1.15 * scale):
        print(f"the growing particle is {len(run)} px wide on row {gy}, not about {int(scale)}")
        return 1
    fx, fy, _ = to_pixel(width, height, FALLING_X, MODULE_ROW)
    column = [y for y in range(fy, min(fy + int(3 * scale), height)) if white(pixel(fx, y))]
    centre = (column[0] + column[-1]) / 2.0 if column else None
    expected = fy + 0.5 * 9.81 * 0.25 * scale
    if centre is None or abs(centre - expected) > 0.3 * scale:
        print(f"the falling particle's centre is at {centre}, not near {expected:.0f}")
        return 1
    print("particles module row: fading half way, growing one unit wide, falling under gravity")
    return 0


def fade_tint(w):
    """Fade's red-to-blue blend by the byte weight w = trunc(255 age)."""
    return 255 + ((-255 * w + 128) >> 8), 0, (255 * w + 128) >> 8


def check_module_row_by_age(paths):
    """Every frame before 0.6 s: Fade's colour is the exact blend for its age within 1 (at 0.25 s that is
    (191, 0, 64)), and that age, within a frame of the frame's time, sizes the rest: Grow's edge is
    2 x age units, Falling's top edge has dropped by the stepped fall for that age, and Sized (off the
    view's right side but for its left strip) has its left edge at x 2.75 and its bottom at y 1.25, half its
    start size of 1 around its emitter at (3, 1.5). Each within a pixel."""
    judged = 0
    for path in sorted(paths, key=frame_seconds):
        seconds = frame_seconds(path)
        if seconds >= 0.6:
            continue
        width, height, pixel = read_frame(path)
        scale = height / (2.0 * HALF_HEIGHT)
        px, py, _ = to_pixel(width, height, FADE_VISIBLE_X, MODULE_ROW)
        r, g, b, _ = pixel(px, py)
        weights = [w for w in range(256) if all(abs(a - e) <= 1 for a, e in zip((r, g, b), fade_tint(w)))]
        if not weights:
            print(f"Fade at {seconds:.2f} s is {(r, g, b)}: no red-to-blue blend within 1")
            return 1
        young, old = weights[0] / 255.0, (weights[-1] + 1) / 255.0
        if old < seconds - FRAME_SECONDS or young > seconds + FRAME_SECONDS:
            print(f"Fade at {seconds:.2f} s is {(r, g, b)}, the blend for ages {young:.3f}-{old:.3f}: not within a frame of its time")
            return 1
        centre_row = height / 2.0 - MODULE_ROW * scale
        gx, gy, _ = to_pixel(width, height, GROW_X, MODULE_ROW)
        edge = 0
        if white(pixel(gx, gy)):
            x0, x1 = gx, gx
            while x0 > 0 and white(pixel(x0 - 1, gy)):
                x0 -= 1
            while x1 < width - 1 and white(pixel(x1 + 1, gy)):
                x1 += 1
            edge = x1 - x0 + 1
        if not 2 * young * scale - 1.5 <= edge <= 2 * old * scale + 1.5:
            print(f"Grow at {seconds:.2f} s is {edge} px wide, not 2 x its age ({young:.3f}-{old:.3f}) = {2 * young * scale:.0f}-{2 * old * scale:.0f} px")
            return 1
        # Objects drawn over Falling only push its top down: the highest white top across it is its own.
        fx, fy, _ = to_pixel(width, height, FALLING_X, MODULE_ROW)
        tops = []
        for x in range(fx - int(0.45 * scale), fx + int(0.45 * scale), 4):
            y = fy - int(0.3 * scale)
            while y < height and not white(pixel(x, y)):
                y += 1
            tops.append(y)
        low_fall, high_fall = 0.5 * 9.81 * young * young, 0.5 * 9.81 * old * (old + FRAME_SECONDS)
        top = min(tops)
        if not centre_row + (low_fall - 0.5) * scale - 1.5 <= top <= centre_row + (high_fall - 0.5) * scale + 1.5:
            print(f"Falling's top at {seconds:.2f} s is row {top}, not dropped {low_fall:.3f}-{high_fall:.3f} units from its emitter")
            return 1
        right, sy = width - 3, to_pixel(width, height, 0.0, MODULE_ROW)[1]
        row = [x for x in range(width - 1, int(width - 0.5 * scale), -1) if white(pixel(x, sy))]
        left = row[-1] if row and row[0] == width - 1 and row == list(range(width - 1, row[-1] - 1, -1)) else None
        column = [y for y in range(sy, min(sy + int(scale), height)) if white(pixel(right, y))]
        bottom = column[-1] if column and column == list(range(sy, column[-1] + 1)) else None
        expected_left = width / 2.0 + (3.0 - 0.25) * scale
        expected_bottom = height / 2.0 - (MODULE_ROW - 0.25) * scale
        if left is None or abs(left - expected_left) > 1.0 or bottom is None or abs(bottom + 0.5 - expected_bottom) > 1.0:
            print(f"Sized at {seconds:.2f} s has its left edge at column {left} and its bottom at row {bottom}, not {expected_left:.0f} and {expected_bottom:.0f}:"
                  " not half its start size")
            return 1
        judged += 1
    if judged == 0:
        print("no frame before 0.6 s to judge the module row by age")
        return 1
    print(f"particles module row by age in {judged} frames: Fade the exact blend, Grow 2 x age wide, Falling dropped by the stepped fall, Sized half its start size")
    return 0


def pixels_in(width, height, pixel, box, wanted):
    """(x, y) of the wanted pixels inside a box (left, right, bottom, top) in world units."""
    x0, y0, _ = to_pixel(width, height, box[0], box[3])
    x1, y1, _ = to_pixel(width, height, box[1], box[2])
    return [(x, y) for y in range(max(y0, 0), min(y1, height)) for x in range(max(x0, 0), min(x1, width)) if wanted(pixel(x, y))]


def check_noise_row(path):
    width, height, pixel = read_png(path)
    scale = height / (2.0 * HALF_HEIGHT)
    cyan = pixels_in(width, height, pixel, TURBULENT_BOX, lambda p: p[0] < 60 and p[1] > 200 and p[2] > 200)
    rows = sorted({y for _, y in cyan})
    if len(cyan) < 2000 or rows[-1] - rows[0] < 0.5 * scale:
        spread = rows[-1] - rows[0] if rows else 0
        print(f"the turbulent stream shows {len(cyan)} cyan pixels over {spread} rows, not a fan over {int(0.5 * scale)}")
        return 1
    violet = pixels_in(width, height, pixel, RIPPLE_BOX, lambda p: 90 < p[0] < 160 and p[1] < 100 and p[2] > 200)
    columns = {}
    for x, y in violet:
        columns.setdefault(x, []).append(y)
    centres = [sum(ys) / len(ys) for _, ys in sorted(columns.items())]
    rises = [b - a for a, b in zip(centres, centres[1:]) if abs(b - a) > 0.5]
    waves = bool(rises) and min(rises) < 0 < max(rises)
    if len(centres) < 0.5 * scale or max(centres) - min(centres) < 0.4 * scale or not waves:
        span = max(centres) - min(centres) if centres else 0
        print(f"the rippling stream spans {span:.0f} rows over {len(centres)} columns and waves: {waves}")
        return 1
    print(f"particles noise row: turbulent fan {rows[-1] - rows[0]} px high, ripple waving over {max(centres) - min(centres):.0f} px")
    return 0


def check_burst_row(paths):
    judged = 0
    for path in paths:
        digits = "".join(c for c in os.path.basename(path) if c.isdigit())
        seconds = int(digits) * FRAME_SECONDS
        width, height, pixel = read_frame(path)
        for name, x, spans in BURST_SYSTEMS:
            edges = [edge for span in spans for edge in span]
            if any(abs(seconds - edge) < BURST_MARGIN for edge in edges):
                continue
            shown = any(start <= seconds < end for start, end in spans)
            cx, cy, _ = to_pixel(width, height, x, BURST_ROW)
            drawn = [(px, py) for px, py, p in region(width, height, pixel, (x, BURST_ROW), BURST_HALF, BURST_HALF) if white(p)]
            if shown and not white(pixel(cx, cy)):
                print(f"{name} shows nothing at ({cx}, {cy}) {seconds:.2f} s in")
                return 1
            if not shown and drawn:
                print(f"{name} drew at {drawn[0]} {seconds:.2f} s in")
                return 1
            judged += 1
    print(f"particles burst row: {judged} looks at Burst, Cycles, Delayed and Off over {len(paths)} frames as scheduled")
    return 0


def frame_seconds(path):
    return int("".join(c for c in os.path.basename(path) if c.isdigit())) * FRAME_SECONDS


def coloured(width, height, pixel, box, colour):
    return pixels_in(width, height, pixel, box, lambda p: near(p, colour))


def lowest_row(points):
    return max((y for _, y in points), default=None)


def centre_of(points):
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return (min(xs) + max(xs)) / 2.0, (min(ys) + max(ys)) / 2.0


def check_collision_row(paths):
    """The first fault of each of the collision row's systems in the frames, by name (empty when all show as they must)."""
    faults, seen = {}, {"rain resting": 0, "bounce lowest": 0, "sieve lowest": 0, "held front": None, "last front": None}
    fault = faults.setdefault
    frames = sorted((frame_seconds(path), path) for path in paths)
    for seconds, path in frames:
        width, height, pixel = read_frame(path)
        scale = height / (2.0 * HALF_HEIGHT)
        row = lambda y: to_pixel(width, height, 0.0, y)[1]
        column = lambda x: to_pixel(width, height, x, 0.0)[0]
        when = f"{seconds:.2f} s in"

        lowest = lowest_row(coloured(width, height, pixel, (RAIN_X - 0.3, RAIN_X + 0.3, -HALF_HEIGHT, -2.8), RAIN_COLOUR))
        if lowest is not None and lowest > row(FLOOR_TOP) + 1:
            fault("Rain", f"Rain drew at row {lowest}, below the floor's top at row {row(FLOOR_TOP)}, {when}")
        elif seconds >= 1.0 and (lowest is None or lowest < row(FLOOR_TOP) - 2):
            fault("Rain", f"no Rain lies on the floor (row {row(FLOOR_TOP)}) {when}; its lowest row is {lowest}")
        elif seconds >= 1.0:
            seen["rain resting"] += 1

        lowest = lowest_row(coloured(width, height, pixel, (BOUNCE_X - 0.3, BOUNCE_X + 0.3, -2.6, -0.2), BOUNCE_COLOUR))
        if lowest is not None and lowest > row(BOUNCE_PLANE) + 1:
            fault("Bounce", f"Bounce drew at row {lowest}, below its plane at row {row(BOUNCE_PLANE)}, {when}")
        elif seconds >= 1.0 and lowest is not None and lowest >= row(BOUNCE_PLANE) - 3:
            # Without the bounce the particles would come to rest on the plane and lie there.
            fault("Bounce", f"Bounce lies on its plane (row {row(BOUNCE_PLANE)}) {when}: its lowest row is {lowest}")
        seen["bounce lowest"] = max(seen["bounce lowest"], lowest or 0)

        lowest = lowest_row(coloured(width, height, pixel, (SIEVE_X - 0.3, SIEVE_X + 0.3, -HALF_HEIGHT, -2.4), SIEVE_COLOUR))
        if lowest is not None and lowest > row(ZONE_CENTRE):
            fault("Sieve", f"Sieve drew at row {lowest}, in the kill zone's lower half or below it (from row {row(ZONE_CENTRE)}), {when}")
        seen["sieve lowest"] = max(seen["sieve lowest"], lowest or 0)

        pusher = coloured(width, height, pixel, (PUSHER_X - 0.2, HALF_HEIGHT, PUSHER_ROW - 0.2, PUSHER_ROW + 0.2), PUSHER_COLOUR)
        front = seen["last front"] = max((x for x, _ in pusher), default=None)
        if 0.5 <= seconds <= 1.0:
            face, free = column(BOX_FACE), column(PUSHER_X + PUSHER_SPEED * seconds + COLLISION_HALF)
            if front is None or not face - 0.3 * scale <= front <= face + 1:
                fault("Pusher", f"the Pusher's front is at column {front} {when}, not held at the box's face (column {face}; free it would reach {free})")
            seen["held front"] = front

        if abs(seconds - FIREWORKS_LIFETIME) < BURST_MARGIN:
            continue
        box = (FIREWORKS_ORIGIN[0] - 0.15, FIREWORKS_ORIGIN[0] + 0.15, 1.9, 3.6)
        sparks, shells = coloured(width, height, pixel, box, SPARKS_COLOUR), pixels_in(width, height, pixel, box, white)
        embers = coloured(width, height, pixel, box, EMBERS_COLOUR)
        if seconds < FIREWORKS_LIFETIME:
            rising = row(FIREWORKS_ORIGIN[1] + FIREWORKS_SPEED * seconds)
            if sparks or embers or not shells or abs(centre_of(shells)[1] - rising) > 0.1 * scale:
                fault("Fireworks", f"{when} the firework is not centred on row {rising} ({len(shells)} px), or sparks or embers came early"
                      f" ({len(sparks)}, {len(embers)} px)")
        else:
            died_row = row(FIREWORKS_ORIGIN[1] + FIREWORKS_SPEED * FIREWORKS_LIFETIME)
            if seconds >= EMBERS_FROM and (not embers or abs(centre_of(embers)[0] - column(FIREWORKS_ORIGIN[0])) > 0.05 * scale
                                           or lowest_row(embers) < died_row + 0.2 * scale):
                fault("Embers", f"{when} no red embers fall from the sparks in their column ({len(embers)} px"
                      f"{f', centred on {centre_of(embers)}, lowest row {lowest_row(embers)}' if embers else ''}; the sparks sit on row {died_row})")
            died = to_pixel(width, height, FIREWORKS_ORIGIN[0], FIREWORKS_ORIGIN[1] + FIREWORKS_SPEED * FIREWORKS_LIFETIME)
            if shells or not sparks:
                fault("Fireworks", f"{when} the firework still shows ({len(shells)} px) or no green sparks replaced it ({len(sparks)} px)")
            elif max(abs(centre_of(sparks)[0] - died[0]), abs(centre_of(sparks)[1] - died[1])) > 0.05 * scale:
                fault("Fireworks", f"{when} the sparks are centred on {centre_of(sparks)}, not where the firework died {died[:2]}")

    width, height, _ = read_frame(frames[-1][1])
    scale = height / (2.0 * HALF_HEIGHT)
    plane, zone = to_pixel(width, height, 0.0, BOUNCE_PLANE)[1], to_pixel(width, height, 0.0, ZONE_TOP)[1]
    if seen["bounce lowest"] < plane - 0.15 * scale:
        fault("Bounce", f"Bounce never came nearer its plane (row {plane}) than row {seen['bounce lowest']}")
    if seen["sieve lowest"] < zone - 2:
        fault("Sieve", f"Sieve never reached the kill zone's top (row {zone}); its lowest row was {seen['sieve lowest']}")
    held, last = seen["held front"], seen["last front"]
    if held is None:
        fault("Pusher", "no frame between 0.5 and 1 s is there to show the Pusher held at the box")
    elif last is None or not held + 0.5 * scale <= last < width - 1:
        fault("Pusher", f"at the last frame the Pusher's front is at column {last}: the box was not pushed 0.5 units on from column {held}, or no longer holds it")
    if not faults:
        print(f"particles collision row: Rain on the floor in {seen['rain resting']} frames, Bounce and Sieve held at their plane and zone,"
              f" the box pushed {(last - held) / scale:.1f} units, sparks where the firework died and embers falling from them, over {len(frames)} frames")
    return faults


def check_velocity_row(paths):
    """The first fault of each velocity system in the frames, by name (empty when both show as they must)."""
    faults, tops = {}, []
    fault = faults.setdefault
    frames = sorted((frame_seconds(path), path) for path in paths)
    for seconds, path in frames:
        width, height, pixel = read_frame(path)
        scale = height / (2.0 * HALF_HEIGHT)
        slack = VELOCITY_HALF * 2 ** 0.5 + 2.0 / scale
        when = f"{seconds:.2f} s in"

        reach = SWIRL_RADIUS + 0.3
        box = (SWIRL_CENTRE[0] - reach, SWIRL_CENTRE[0] + reach, SWIRL_CENTRE[1] - reach, SWIRL_CENTRE[1] + reach)
        cx, cy, _ = to_pixel(width, height, *SWIRL_CENTRE)
        eighths, farthest = set(), 0.0
        for x, y in coloured(width, height, pixel, box, SWIRL_COLOUR):
            dx, dy = (x - cx) / scale, (cy - y) / scale
            distance = math.hypot(dx, dy)
            farthest = max(farthest, distance)
            if distance > SWIRL_RADIUS + slack:
                fault("SwirlParticles", f"a swirl square {distance:.2f} units from its centre at ({x}, {y}) {when}, beyond its radius {SWIRL_RADIUS}")
            elif distance > SWIRL_INNER:
                eighths.add(int((math.atan2(dy, dx) + math.pi) / (math.pi / 4)) % 8)
        if seconds >= SWIRL_WHOLE and (len(eighths) != 8 or farthest < SWIRL_RADIUS - 0.15):
            fault("SwirlParticles", f"{when} the swirl's squares lie in {len(eighths)} of the 8 eighths about its centre, at most"
                  f" {farthest:.2f} units out: not a ring pushed out to {SWIRL_RADIUS}")

        box = (RISER_ORIGIN[0] - 0.5, RISER_ORIGIN[0] + 0.5, RISER_ORIGIN[1] - 0.5, HALF_HEIGHT)
        riser = coloured(width, height, pixel, box, RISER_COLOUR)
        ox, oy, _ = to_pixel(width, height, *RISER_ORIGIN)
        strays = [(x, y) for x, y in riser if abs(x - ox) / scale > slack or (y - oy) / scale > slack]
        if strays:
            fault("RiserParticles", f"a riser square at {strays[0]} {when}, off its column or below its emitter (column {ox}, row {oy})")
        top = (oy - min(y for _, y in riser)) / scale if riser else None
        if seconds >= RISER_CLIMBED:
            tops.append(top)
            if top is None or top < RISER_CLIMB:
                fault("RiserParticles", f"{when} the riser has climbed {top} units above its emitter, not more than {RISER_CLIMB}")
    if not tops:
        fault("RiserParticles", f"no frame from {RISER_CLIMBED} s on is there to show the riser's climb")
    if not faults:
        print(f"particles velocity row: the swirl a ring about its centre, the riser {min(tops):.2f} units up or more from {RISER_CLIMBED:.0f} s,"
              f" over {len(frames)} frames")
    return faults


if __name__ == "__main__":
    status = main(sys.argv[1])
    if status == 0:
        status = check_noise_row(sys.argv[1])
    if status == 0 and len(sys.argv) > 2:
        status = check_module_row(sys.argv[2])
    if status == 0 and len(sys.argv) > 3:
        status = check_module_row_by_age(sys.argv[3:])
    if status == 0 and len(sys.argv) > 3:
        status = check_burst_row(sys.argv[3:])
    if status == 0 and len(sys.argv) > 3:
        faults = check_collision_row(sys.argv[3:])
        for name, text in faults.items():
            print(f"collision row, {name}: {text}")
        status = 1 if faults else 0
    if status == 0 and len(sys.argv) > 3:
        faults = check_velocity_row(sys.argv[3:])
        for name, text in faults.items():
            print(f"velocity row, {name}: {text}")
        status = 1 if faults else 0
    sys.exit(status)
