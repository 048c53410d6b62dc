#!/usr/bin/env python3
"""Checks the captured frames of stage lighting-postfx (EFFECTS, the director's phases) against the same frames of the
stage written with --plain (PLAIN, every effect off; the probe sphere moves alike in both), both played on the ci-small
screen, captured frame k showing the player's frame count k + 1. The stage's camera renders into a 64 x 64 target,
which the screen shows texel for pixel and enlarged (kLightingTargetShownAt, kLightingTargetEnlargedAt); every check
below reads the copy texel for pixel. The scene's numbers are read from Tools/SampleData/LightingData.h; the
director's (its phase frames and effect settings) are the constants below.

- Every captured frame: the enlarged copy is the target's copy texel for texel, and the screen's corners are the
  backdrop colour.
- Frame blending (4-8): the first frame records nothing and is the plain one; then every pixel the moving sphere
  changed is the mix of this frame and the earlier recorded ones weighted exp(-age x lerp(80, 16, 0.5)) (the clock
  steps 1/30 s a frame) within 2/255, and still pixels keep their colour within 1/255. The history keeps chroma for
  every other pixel, so only pixels whose pair (x, x ^ 1) had one colour in those frames are judged.
- Ambient occlusion (11) darkens the floor along the near cube's foot and leaves the open floor (OPEN_REACH pixels
  from every step of the plain frame) within 2/255; at intensity 0 (14) it is off: the plain frame.
- Depth of field focused on the near cube (17) keeps its front face within 2/255 and lowers the step across the far
  cube's left edge under EDGE_SOFTER of the sharp one.
- Screen-space reflection and deferred fog on the forward camera (20) stay off: the plain frame.
- On the deferred shading path (both runs turn the camera deferred), screen-space reflection (23) shows the blue far
  cube in the floor before it (the floor there is bluer by REFLECTED_TINT on average) and leaves the open floor within
  2/255 and the sky as it was; deferred fog (26) gives every floor pixel off the halo the plain colour moved toward
  the scene's fog colour by the linear fog factor of its eye depth, within 2/255, and leaves the sky (skipped) as it
  was.
- The velocity blur on the deferred camera: while the camera stands still (29) every pixel is the plain one within
  1/255; while it turns about the vertical a fixed angle a frame (32, 33; with --plain too) the near cube's left edge,
  a step of one pixel in the plain frame, is smeared over at least 2 and at most the frame's motion in pixels (the
  shutter is open for 270 of 360 degrees; the motion is where the edge moved since the frame before), the cube's
  bottom edge, across the motion, keeps its step down the face's middle, and every pixel whose row is flat for
  BLUR_FLAT pixels either side (and BLUR_ROWS rows up and down: the motion is not quite level) keeps its colour within
  2/255.
- Ambient occlusion into the G-buffer's ambient alone on the deferred camera, turned back (35): the scene has only
  direct light, so every pixel is the plain one within 1/255 (the reflective blue cube too: the occlusion's command
  buffer runs before the reflections and leaves their target bound).
- With --again AGAIN (a second run of EFFECTS): frames 8, 11, 17, 23, 26, 33 and 35 are byte for byte the same.

usage: check-lighting-postfx-frames.py EFFECTS_DIR PLAIN_DIR [--again AGAIN_DIR] [--header LightingData.h]
Exit status 1 names every check that failed."""
import argparse
import importlib.util
import math
import os
import re
import sys

from frame_png import read_png

CAPTURED = (4, 5, 6, 7, 8, 11, 14, 17, 20, 23, 26, 29, 31, 32, 33, 35)
# The director's phases, by captured frame.
FIRST_BLENDED, BLENDED = 4, (6, 7, 8)
OCCLUSION, NO_OCCLUSION, FOCUS, FORWARD_ONLY, REFLECTION, FOG = 11, 14, 17, 20, 23, 26
STILL_BLUR, TURNED, AMBIENT_ONLY = 29, (32, 33), 35
REPEATED = (8, 11, 17, 23, 26, 33, 35)
# Pixels either side a pixel's row (and rows up and down) must be flat for the velocity blur to leave it alone: more
# than the largest blur the effect draws on a 64-pixel-high target (5% of the height, 3 pixels).
BLUR_FLAT = 4
BLUR_ROWS = 1
HISTORY_WEIGHT_RATE = 80.0 + (16.0 - 80.0) * 0.5
FRAME_TIME = 1.0 / 30.0
HISTORY_LENGTH = 4
CREASE_DARKER = 3.0
CREASE_ROWS = 2
REFLECTED_TINT = 10.0
TOLERANCE = 2
# Pixels around the halo's projection, which is drawn over the image after the fog.
HALO_RADIUS = 6
# Open floor: every pixel this many pixels around is floor with no step of more than OPEN_STEP to its neighbours in
# the plain frame (so no object, shadow edge or the floor's edge), farther than the occlusion's radius and its blurs
# reach on the small target.
OPEN_REACH = 6
OPEN_STEP = 6
# At least so many pixels for each judged region of the 64 x 64 target.
MIN_TRAILING = 50
MIN_OPEN_FLOOR = 200
MIN_REFLECTING = 6
MIN_FOGGED = 300
# The far cube's edge step under depth of field, at most this share of the sharp one (its circle is about 3 pixels).
EDGE_SOFTER = 0.7
EDGE_REACH = 3


def lighting_checker():
    """The lighting stage checker's scene reading and projection."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-lighting-frame.py")
    loader = importlib.util.spec_from_file_location("check_lighting_frame", path)
    module = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(module)
    return module


def read_target(header):
    """The camera target's size and where the screen shows it texel for pixel and enlarged."""
    text = open(header, encoding="utf-8").read()
    ints = {}
    for name, values in re.findall(r"inline constexpr int32_t (\w+)(?:\[\d\])? = \{?([^;}]*)\}?;", text):
        numbers = [int(v.strip()) for v in values.split(",")]
        ints[name] = numbers if len(numbers) > 1 else numbers[0]
    return ints["kLightingTargetSize"], ints["kLightingTargetShownAt"], ints["kLightingTargetEnlargement"], ints["kLightingTargetEnlargedAt"]


class Frames:
    """The captured frames' copies of the camera's target, texel for pixel."""

    def __init__(self, folder, target):
        self.size_, self.shown, self.scale, self.enlarged = target
        self.images = {}
        for k in CAPTURED:
            self.images[k] = read_png(os.path.join(folder, "frame-%06d.png" % k))

    def size(self):
        return self.size_, self.size_

    def screen(self, k):
        return self.images[k][0], self.images[k][1]

    def at(self, k, x, y):
        return self.images[k][2](self.shown[0] + x, self.shown[1] + y)[:3]

    def unequal_enlarged(self, k):
        """Screen pixels of the enlarged copy that differ from their texel in the copy texel for pixel."""
        at = self.images[k][2]
        return sum(1 for y in range(self.size_ * self.scale) for x in range(self.size_ * self.scale)
                   if at(self.enlarged[0] + x, self.enlarged[1] + y)[:3] != self.at(k, x // self.scale, y // self.scale))


def largest(a, b, k, pixels):
    return max((max(abs(p - q) for p, q in zip(a.at(k, x, y), b.at(k, x, y))) for x, y in pixels), default=0)


def block(x0, x1, y0, y1):
    return [(x, y) for y in range(int(y0), int(y1)) for x in range(int(x0), int(x1))]


def check_blending(effects, plain, width, height, fail):
    everything = block(0, width, 0, height)
    if largest(effects, plain, FIRST_BLENDED, everything) != 0:
        fail("frame %d: the first blended frame records nothing and must be the plain one" % FIRST_BLENDED)
    for n in BLENDED:
        weights = [(n - k, math.exp(-HISTORY_WEIGHT_RATE * k * FRAME_TIME)) for k in range(1, HISTORY_LENGTH + 1) if n - k > FIRST_BLENDED]
        total = 1.0 + sum(w for _, w in weights)
        trailing = trailing_off = still = still_off = 0
        for y in range(height):
            for x in range(width):
                here = plain.at(n, x, y)
                flat = here == plain.at(n, x ^ 1, y)
                unchanged = True
                for frame, _ in weights:
                    earlier = plain.at(frame, x, y)
                    flat = flat and earlier == plain.at(frame, x ^ 1, y)
                    unchanged = unchanged and earlier == here
                if not flat:
                    continue
                got = effects.at(n, x, y)
                if unchanged:
                    still += 1
                    still_off += max(abs(g - p) for g, p in zip(got, here)) > 1
                    continue
                trailing += 1
                for c in range(3):
                    mix = here[c] + sum(w * plain.at(frame, x, y)[c] for frame, w in weights)
                    if abs(mix / total - got[c]) > TOLERANCE:
                        trailing_off += 1
                        break
        if n > BLENDED[0] and trailing < MIN_TRAILING:
            fail("frame %d: only %d trailing pixels behind the moving sphere" % (n, trailing))
        if trailing_off:
            fail("frame %d: %d of %d trailing pixels are not the weighted mix" % (n, trailing_off, trailing))
        if still < width * height // 2 or still_off:
            fail("frame %d: %d of %d still pixels changed" % (n, still_off, still))


def floor_pixels(camera, scene, width, height, left_too):
    """Open floor right (and left) of the cubes, off the halo, with each pixel's eye depth."""
    hx, hy = camera.to_screen(scene["kBeaconPosition"])
    far = scene["kLightingFloorMax"][1] - 0.3
    out = []
    for y in range(height):
        for x in range(width):
            p = camera.floor_point(x, y)
            if p is None or (x - hx) ** 2 + (y - hy) ** 2 < HALO_RADIUS ** 2:
                continue
            side = abs(p[0]) if left_too else p[0]
            if 2.0 < side < scene["kLightingFloorMax"][0] - 0.3 and scene["kLightingFloorMin"][1] + 0.3 < p[2] < far:
                out.append((x, y, sum((p[i] - camera.position[i]) * camera.forward[i] for i in range(3))))
    return out


def open_floor(plain, k, camera, scene, width, height):
    """Floor pixels far from every step of the plain frame and from the floor's edge."""
    def on_floor(x, y):
        p = camera.floor_point(x, y)
        return p is not None and scene["kLightingFloorMin"][0] < p[0] < scene["kLightingFloorMax"][0] and \
            scene["kLightingFloorMin"][1] < p[2] < scene["kLightingFloorMax"][1]

    def smooth(x, y):
        here = plain.at(k, x, y)
        return all(max(abs(a - b) for a, b in zip(here, plain.at(k, x + dx, y + dy))) <= OPEN_STEP
                   for dx, dy in ((1, 0), (0, 1)) if x + dx < width and y + dy < height)

    calm = [[on_floor(x, y) and smooth(x, y) for x in range(width)] for y in range(height)]
    hx, hy = camera.to_screen(scene["kBeaconPosition"])
    out = []
    for y in range(height):
        for x in range(width):
            if (x - hx) ** 2 + (y - hy) ** 2 < HALO_RADIUS ** 2:
                continue
            if all(calm[v][u] for v in range(max(0, y - OPEN_REACH), min(height, y + OPEN_REACH + 1))
                   for u in range(max(0, x - OPEN_REACH), min(width, x + OPEN_REACH + 1))):
                out.append((x, y))
    return out


def sky_pixels(camera, scene, width, height):
    hx, hy = camera.to_screen(scene["kBeaconPosition"])
    out = []
    for y in range(height):
        for x in range(width):
            p = camera.floor_point(x, y)
            if (p is None or p[2] > scene["kLightingFloorMax"][1] + 1.0) and (x - hx) ** 2 + (y - hy) ** 2 >= HALO_RADIUS ** 2:
                out.append((x, y))
    return out


def check_occlusion_and_focus(effects, plain, camera, scene, width, height, fail):
    near, far = scene["kSunCubeCentre"], scene["kLampCubeCentre"]
    # The near cube's foot: its front bottom edge, a band of rows below it.
    left, foot = camera.to_screen((near[0] - 0.4, 0.0, near[2] - 0.5))
    right, _ = camera.to_screen((near[0] + 0.4, 0.0, near[2] - 0.5))
    crease = block(left, right, foot + 1, foot + 1 + CREASE_ROWS)

    def mean(frames, k, pixels):
        return sum(sum(frames.at(k, x, y)) for x, y in pixels) / (3.0 * len(pixels))

    if mean(effects, OCCLUSION, crease) > mean(plain, OCCLUSION, crease) - CREASE_DARKER:
        fail("frame %d: the floor at the near cube's foot is not darker" % OCCLUSION)
    open_pixels = open_floor(plain, OCCLUSION, camera, scene, width, height)
    if len(open_pixels) < MIN_OPEN_FLOOR or largest(effects, plain, OCCLUSION, open_pixels) > TOLERANCE:
        fail("frame %d: the open floor changed (%d by up to %d)" % (OCCLUSION, len(open_pixels), largest(effects, plain, OCCLUSION, open_pixels)))
    if largest(effects, plain, NO_OCCLUSION, block(0, width, 0, height)) != 0:
        fail("frame %d: occlusion at intensity 0 must be the plain frame" % NO_OCCLUSION)

    x0, y0 = camera.to_screen((near[0] - 0.3, near[1] + 0.3, near[2] - 0.5))
    x1, y1 = camera.to_screen((near[0] + 0.3, near[1] - 0.3, near[2] - 0.5))
    if largest(effects, plain, FOCUS, block(x0, x1, y0, y1)) > TOLERANCE:
        fail("frame %d: the near cube in focus changed" % FOCUS)
    edge, row = camera.to_screen((far[0] - 0.5, far[1], far[2] - 0.5))

    def step(frames):
        return max(abs(frames.at(FOCUS, x + 1, int(row))[0] - frames.at(FOCUS, x, int(row))[0])
                   for x in range(int(edge) - EDGE_REACH, int(edge) + EDGE_REACH))

    if step(effects) >= step(plain) * EDGE_SOFTER:
        fail("frame %d: the far cube's edge step %d is not under %.1f of %d" % (FOCUS, step(effects), EDGE_SOFTER, step(plain)))
    if largest(effects, plain, FORWARD_ONLY, block(0, width, 0, height)) != 0:
        fail("frame %d: without a G-buffer reflection and fog must stay off" % FORWARD_ONLY)


def check_deferred(effects, plain, camera, scene, width, height, fail):
    floor = floor_pixels(camera, scene, width, height, True)
    sky = sky_pixels(camera, scene, width, height)
    cube = scene["kLampCubeCentre"]
    before = []
    for y in range(height):
        for x in range(width):
            p = camera.floor_point(x, y)
            # Up to 1.3 before its front face (the half-resolution reflection leaves out the row at the face).
            if p is not None and abs(p[0] - cube[0]) < 0.35 and cube[2] - 1.8 < p[2] < cube[2] - 0.55:
                before.append((x, y))

    def tint(frames):
        return sum(frames.at(REFLECTION, x, y)[2] - frames.at(REFLECTION, x, y)[0] for x, y in before) / max(len(before), 1)

    if len(before) < MIN_REFLECTING or tint(effects) < tint(plain) + REFLECTED_TINT:
        fail("frame %d: the floor before the blue cube shows no reflection (%.1f against %.1f over %d pixels)" % (REFLECTION, tint(effects), tint(plain), len(before)))
    open_pixels = open_floor(plain, REFLECTION, camera, scene, width, height)
    if len(open_pixels) < MIN_OPEN_FLOOR or largest(effects, plain, REFLECTION, open_pixels) > TOLERANCE:
        fail("frame %d: the open floor changed (%d by up to %d)" % (REFLECTION, len(open_pixels), largest(effects, plain, REFLECTION, open_pixels)))
    for k in (REFLECTION, FOG):
        if largest(effects, plain, k, sky) != 0:
            fail("frame %d: the sky changed" % k)

    start, end = scene["kLightingFogStart"], scene["kLightingFogEnd"]
    colour = [255.0 * c for c in scene["kLightingFogColour"]]
    off = 0
    for x, y, depth in floor:
        f = min(1.0, max(0.0, (end - depth) / (end - start)))
        got, was = effects.at(FOG, x, y), plain.at(FOG, x, y)
        off += any(abs(got[c] - (colour[c] * (1.0 - f) + was[c] * f)) > TOLERANCE for c in range(3))
    if len(floor) < MIN_FOGGED or off:
        fail("frame %d: %d of %d floor pixels are not fogged by their depth" % (FOG, off, len(floor)))


def check_velocity_blur(effects, plain, camera, scene, width, height, fail):
    everything = block(0, width, 0, height)
    if largest(effects, plain, STILL_BLUR, everything) > 1:
        fail("frame %d: the still camera's frame changed" % STILL_BLUR)
    # The row through the near cube's middle as the unturned camera sees it; the turn is about the vertical.
    _, row = camera.to_screen(scene["kSunCubeCentre"])
    row = int(row)

    def left_edge(frames, k):
        """The first pixel of the row that steps up onto the cube's red face."""
        for x in range(1, width // 2):
            if frames.at(k, x, row)[0] - frames.at(k, x - 1, row)[0] > 40:
                return x
        return None

    for k in TURNED:
        edge, before = left_edge(plain, k), left_edge(plain, k - 1)
        if edge is None or before is None or edge >= before:
            fail("frame %d: the plain frame's cube edge did not move left (%s, %s)" % (k, before, edge))
            continue
        motion = before - edge
        floor, face = plain.at(k, edge - 3, row)[0], plain.at(k, edge + 3, row)[0]
        between = lambda frames: sum(1 for x in range(edge - motion - 2, edge + motion + 3)
                                     if min(floor, face) + 3 < frames.at(k, x, row)[0] < max(floor, face) - 3)
        if between(plain) > 1 or not 2 <= between(effects) <= motion:
            fail("frame %d: the cube's edge is smeared over %d pixels (plain %d) for a motion of %d" % (k, between(effects), between(plain), motion))
        # Down the middle of the cube's face, where its bottom edge runs level.
        right = next((x for x in range(edge + 1, width) if plain.at(k, x - 1, row)[0] - plain.at(k, x, row)[0] > 40), edge + 5)
        column = (edge + right) // 2

        def vertical_step(frames):
            return max(abs(frames.at(k, column, y + 1)[0] - frames.at(k, column, y)[0]) for y in range(row, min(row + 8, height - 1)))

        if vertical_step(effects) < 0.9 * vertical_step(plain):
            fail("frame %d: the cube's bottom edge lost its step (%d against %d)" % (k, vertical_step(effects), vertical_step(plain)))
        # Each row's runs of equal pixels: where the run each pixel belongs to starts and ends. The motion is not
        # quite level, so the rows above and below must be flat too.
        lines, starts, ends = [], [], []
        for y in range(height):
            line = [plain.at(k, x, y) for x in range(width)]
            start, end = [0] * width, [width - 1] * width
            for x in range(1, width):
                start[x] = start[x - 1] if line[x] == line[x - 1] else x
            for x in range(width - 2, -1, -1):
                end[x] = end[x + 1] if line[x] == line[x + 1] else x
            lines.append(line)
            starts.append(start)
            ends.append(end)
        flat = off = 0
        for y in range(BLUR_ROWS, height - BLUR_ROWS):
            for x in range(BLUR_FLAT, width - BLUR_FLAT):
                here = lines[y][x]
                if any(lines[r][x] != here or starts[r][x] > x - BLUR_FLAT or ends[r][x] < x + BLUR_FLAT for r in range(y - BLUR_ROWS, y + BLUR_ROWS + 1)):
                    continue
                flat += 1
                off += max(abs(g - p) for g, p in zip(effects.at(k, x, y), here)) > TOLERANCE
        if flat < width * height // 4 or off:
            fail("frame %d: %d of %d flat pixels changed under the blur" % (k, off, flat))


def check_ambient_only(effects, plain, camera, scene, width, height, fail):
    if largest(effects, plain, AMBIENT_ONLY, block(0, width, 0, height)) > 1:
        fail("frame %d: occlusion of the ambient alone changed the directly lit scene" % AMBIENT_ONLY)


def check_display(frames, name, scene, fail):
    """The screen shows the target twice, the enlarged copy texel for texel the same, over the backdrop."""
    backdrop = tuple(int(255.0 * c + 0.5) for c in scene["kLightingTargetBackdrop"])
    for k in CAPTURED:
        unequal = frames.unequal_enlarged(k)
        if unequal:
            fail("%s frame %d: %d pixels of the enlarged target differ from the target shown texel for pixel" % (name, k, unequal))
        width, height = frames.screen(k)
        corners = [frames.images[k][2](x, y)[:3] for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1))]
        if any(c != backdrop for c in corners):
            fail("%s frame %d: the screen's corners %s are not the backdrop %s" % (name, k, corners, backdrop))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("effects")
    parser.add_argument("plain")
    parser.add_argument("--again")
    parser.add_argument("--header", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "SampleData", "LightingData.h"))
    args = parser.parse_args()
    checker = lighting_checker()
    scene = checker.read_scene(args.header)
    target = read_target(args.header)
    effects, plain = Frames(args.effects, target), Frames(args.plain, target)
    width, height = effects.size()
    if plain.size() != (width, height):
        print("the plain frames are %d x %d, the effects' %d x %d" % (plain.size() + (width, height)))
        return 1
    camera = checker.Camera(scene, width, height)
    failures = []
    check_display(effects, "effects", scene, failures.append)
    check_display(plain, "plain", scene, failures.append)
    check_blending(effects, plain, width, height, failures.append)
    check_occlusion_and_focus(effects, plain, camera, scene, width, height, failures.append)
    check_deferred(effects, plain, camera, scene, width, height, failures.append)
    check_velocity_blur(effects, plain, camera, scene, width, height, failures.append)
    check_ambient_only(effects, plain, camera, scene, width, height, failures.append)
    if args.again:
        again = Frames(args.again, target)
        for k in REPEATED:
            if any(again.at(k, x, y) != effects.at(k, x, y) for x, y in block(0, width, 0, height)):
                failures.append("frame %d differs between the two runs" % k)
    for failure in failures:
        print(failure)
    if not failures:
        print("lighting-postfx frames: every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
