#!/usr/bin/env python3
"""Checks two captured frames of stage lighting on the ci-small screen: SHADOWED (quality "shadows" 2) and PLAIN (the
same scene with "shadows" 0, written with the sample-data tool's --plain). The scene's numbers are read from
Tools/SampleData/LightingData.h. The floor's shadows are found where the CPU projection of each cube puts them: the
cube's corners cast onto the floor along the sun's direction, and from the spot's and the point light's positions,
each cast seen through the camera. Texels inside the sun's shadow (more than SOFT_EDGE pixels in from its edge, off the
cubes, out of reach of the spot and the point light) are (1 - strength) of the same texel unshadowed within 2/255; the
plain frame there equals the sun-lit floor elsewhere (it has no shadow). Every texel more than HARD_EDGE pixel inside
the spot's and the point light's shadows (where their light reaches) is darker than unshadowed, and every texel off
the cubes and more than the edge's band off every shadow is the same in both frames within 2/255.

The halo of "Beacon" is checked in SHADOWED: at the projection of the light the frame is the camera's background plus
the halo colour (the light's colour at its intensity, linear as the light keeps it, times the halo strength 0.5 in
gamma space), as the falloff texture is 1 at the centre and the halo is too far away to fade.

With --probe-frames F1 F2 F3 (captured frames 1 to 3 of the shadowed run) it also checks "ProbeSphere": around the
centre of its projection each frame shows the colour the CPU blends from the probe group at the sphere's position in
that frame (the probes vary along x only, so the blend is linear in x), within 2/255.

"MirrorCube" is checked in SHADOWED: it mirrors the realtime probe over it, so at the centre of its top face the frame is
the probe's clear colour and at the centre of its front face the colour of the lit floor where the view ray, reflected
there and cast from the probe, meets the floor, within 2/255.

"CookieProjector" is checked in SHADOWED: at the centre of each of its cookie's four texels on the floor the frame is
the sun-lit floor next to the projector's square (the same on its near and its right side) times the texel (the dark
grey or white), and "CleanCube"'s top inside the square keeps the cube's colour, within 2/255.

With --probe-frames it also checks "ShinySphere" between the baked probes "RedProbe" and "BlueProbe": at the centre of
its projection each frame shows the two probes' colours blended as the CPU chooses and weighs them at the sphere's
position in that frame (each probe's weight the volume of its box inside the sphere's bounds, the heavier one first,
its blend factor its weight over both; a sphere inside one box alone shows that probe's colour), within 2/255.

With --probe-frames it also checks "Lamp"'s lens flare fading in: its element at the screen's centre gains green (its
colour has green only) from each frame to the next, by at least FLARE_STEP, while red and blue stay, and the floor just
beyond the element's square stays the same in all three frames.

"CubeFaceQuad" is checked in SHADOWED: across it the frame is "CubeCamera"'s clear colour, which face 4 of the cube
render texture the camera rendered itself into holds (it looks up, at the sky), within 2/255.

usage: check-lighting-frame.py SHADOWED.png PLAIN.png [--header LightingData.h] [--probe-frames F1 F2 F3]
Exit status 1 names the first region that is wrong."""
import argparse
import math
import os
import re
import sys

from frame_png import read_png

# Pixels from a shadow's projected edge that are not judged. The hard shadows of the spot and the point light have
# their edges within a pixel of where the projection puts them; the sun's soft shadow is filtered over four texels of
# its low-resolution map, each about three screen pixels across here.
HARD_EDGE = 1
SOFT_EDGE = 8
TOLERANCE = 2 + 1  # 2/255, and the rounding of the 8-bit frame.
FLARE_STEP = 5


def read_scene(header):
    text = open(header, encoding="utf-8").read()
    scene = {}
    for name, values in re.findall(r"inline constexpr float (\w+)(?:\[\d\])? = \{?([^;}]*)\}?;", text):
        numbers = [float(v.strip().rstrip("f")) for v in values.split(",")]
        scene[name] = numbers if len(numbers) > 1 else numbers[0]
    return scene


def forward(pitch, yaw):
    a, b = math.radians(pitch), math.radians(yaw)
    return (math.sin(b) * math.cos(a), -math.sin(a), math.cos(b) * math.cos(a))


class Camera:
    def __init__(self, scene, width, height):
        self.position = scene["kLightingCameraPosition"]
        t = math.radians(scene["kLightingCameraPitch"])
        self.forward = (0.0, -math.sin(t), math.cos(t))
        self.up = (0.0, math.cos(t), math.sin(t))
        self.tan = math.tan(math.radians(scene["kLightingCameraFieldOfView"]) / 2)
        self.width, self.height = width, height

    def to_screen(self, p):
        d = [p[i] - self.position[i] for i in range(3)]
        z = sum(d[i] * self.forward[i] for i in range(3))
        x = d[0] / (z * self.tan * self.width / self.height)
        y = sum(d[i] * self.up[i] for i in range(3)) / (z * self.tan)
        return ((x + 1) / 2 * self.width, (1 - y) / 2 * self.height)

    def floor_point(self, px, py):
        """The floor point (y 0) seen at the pixel's centre."""
        x = ((px + 0.5) / self.width * 2 - 1) * self.tan * self.width / self.height
        y = (1 - (py + 0.5) / self.height * 2) * self.tan
        ray = [self.forward[i] + x * (1.0 if i == 0 else 0.0) + y * self.up[i] for i in range(3)]
        if ray[1] >= 0:
            return None
        s = -self.position[1] / ray[1]
        return tuple(self.position[i] + s * ray[i] for i in range(3))


def hull(points):
    points = sorted(set(points))
    if len(points) < 3:
        return points
    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in points:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(points):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def signed_distance(polygon, x, y):
    """Distance from the point to the convex polygon's edge: positive inside, negative outside."""
    inside, nearest = True, float("inf")
    for i in range(len(polygon)):
        a, b = polygon[i], polygon[(i + 1) % len(polygon)]
        ex, ey = b[0] - a[0], b[1] - a[1]
        length = math.hypot(ex, ey)
        side = (ex * (y - a[1]) - ey * (x - a[0])) / length
        if side < 0:
            inside = False
        t = max(0.0, min(1.0, ((x - a[0]) * ex + (y - a[1]) * ey) / (length * length)))
        nearest = min(nearest, math.hypot(x - a[0] - t * ex, y - a[1] - t * ey))
    return nearest if inside else -nearest


def corners(centre):
    return [(centre[0] + sx * 0.5, centre[1] + sy * 0.5, centre[2] + sz * 0.5) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]


def cast_along(direction, points):
    return [(p[0] - p[1] / direction[1] * direction[0], p[2] - p[1] / direction[1] * direction[2]) for p in points]


def cast_from(light, points):
    return [(light[0] + (p[0] - light[0]) * light[1] / (light[1] - p[1]), light[2] + (p[2] - light[2]) * light[1] / (light[1] - p[1]))
            for p in points]


def screen_polygon(camera, floor_points):
    return hull([camera.to_screen((x, 0.0, z)) for x, z in hull(floor_points)])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("shadowed")
    parser.add_argument("plain")
    parser.add_argument("--header", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "SampleData", "LightingData.h"))
    parser.add_argument("--probe-frames", nargs=3)
    args = parser.parse_args()
    scene = read_scene(args.header)
    if args.probe_frames:
        check_probe_sphere(scene, args.probe_frames)
        check_flare_fade(scene, args.probe_frames)
        check_blended_probes(scene, args.probe_frames)
    check_halo(scene, args.shadowed)
    check_mirror(scene, args.shadowed)
    check_projector(scene, args.shadowed)
    check_cube_face(scene, args.shadowed)
    width, height, shadowed = read_png(args.shadowed)
    plain_size = read_png(args.plain)
    if plain_size[:2] != (width, height):
        sys.exit("the two frames differ in size")
    plain = plain_size[2]
    camera = Camera(scene, width, height)

    sun = forward(scene["kSunPitch"], scene["kSunYaw"])
    sun_cube, lamp_cube = corners(scene["kSunCubeCentre"]), corners(scene["kLampCubeCentre"])
    lamp, bulb = scene["kLampPosition"], scene["kBulbPosition"]
    shadows = {
        "sun": screen_polygon(camera, cast_along(sun, sun_cube)),
        "sun-on-lamp-cube": screen_polygon(camera, cast_along(sun, lamp_cube)),
        "spot": screen_polygon(camera, cast_from(lamp, lamp_cube)),
        "point": screen_polygon(camera, cast_from(bulb, lamp_cube)),
    }
    edges = {name: SOFT_EDGE if name.startswith("sun") else HARD_EDGE for name in shadows}
    cubes = [hull([camera.to_screen(p) for p in c]) for c in (sun_cube, lamp_cube)]
    floor_min, floor_max = scene["kLightingFloorMin"], scene["kLightingFloorMax"]

    def reached(point, light, reach):
        return math.dist(point, light) < reach

    counts = {name: 0 for name in shadows}
    darker = {name: 0 for name in shadows}
    outside = mismatched = 0
    sun_lit = None
    for py in range(height):
        for px in range(width):
            floor = camera.floor_point(px, py)
            if floor is None or not (floor_min[0] + 0.1 < floor[0] < floor_max[0] - 0.1 and floor_min[1] + 0.1 < floor[2] < floor_max[1] - 0.1):
                continue
            x, y = px + 0.5, py + 0.5
            if any(signed_distance(c, x, y) > -HARD_EDGE for c in cubes):
                continue
            inside = [name for name, polygon in shadows.items() if signed_distance(polygon, x, y) > edges[name]]
            near_edge = any(abs(signed_distance(polygon, x, y)) <= edges[name] for name, polygon in shadows.items())
            s, p = shadowed(px, py), plain(px, py)
            only_sun = not reached(floor, bulb, scene["kBulbRange"] + 0.1) and not lit_by_spot(floor, lamp, scene)
            if near_edge:
                continue
            if not inside:
                outside += 1
                if max(abs(s[i] - p[i]) for i in range(3)) > TOLERANCE:
                    mismatched += 1
                    if mismatched <= 3:
                        print(f"pixel ({px}, {py}) off every shadow: shadowed {s[:3]}, plain {p[:3]}", file=sys.stderr)
                elif only_sun and sun_lit is None:
                    sun_lit = p
                continue
            # The sun's short shadow of the lamp cube may overlap the lamp's and the bulb's: darker still.
            local = [name for name in inside if name != "sun-on-lamp-cube"]
            judged = local == ["spot"] and lit_by_spot(floor, lamp, scene) or local == ["point"] and reached(floor, bulb, 0.8 * scene["kBulbRange"])
            if inside == ["sun"] or judged:
                counts[local[0]] += 1
            if inside == ["sun"] and only_sun:
                expected = [p[i] * (1 - scene["kSunShadowStrength"]) for i in range(3)]
                if max(abs(s[i] - expected[i]) for i in range(3)) > TOLERANCE:
                    sys.exit(f"pixel ({px}, {py}) in the sun's shadow is {s[:3]}, not (1 - strength) of {p[:3]}")
                if sun_lit is not None and max(abs(p[i] - sun_lit[i]) for i in range(3)) > TOLERANCE:
                    sys.exit(f"pixel ({px}, {py}) of the plain frame is {p[:3]} in the sun's shadow, not the lit floor's {sun_lit[:3]}")
                darker["sun"] += 1
            elif judged and max(p[i] - s[i] for i in range(3)) >= 4:
                darker[local[0]] += 1
    if mismatched:
        sys.exit(f"{mismatched} of {outside} pixels off every shadow differ between the frames")
    for name in ("sun", "spot", "point"):
        if counts[name] == 0:
            sys.exit(f"the {name} shadow has no judged pixel in view")
        if darker[name] < counts[name]:
            sys.exit(f"the {name} shadow: {darker[name]} of {counts[name]} pixels darker than unshadowed")
    print(f"lighting frame: shadows where the cubes cast them (sun {darker['sun']}, spot {darker['spot']}, point {darker['point']} "
          f"pixels), {outside - mismatched} of {outside} unshadowed pixels agree")


def probe_colour(scene, x):
    """The probes' constant terms blended at x: left to right across the group, clamped to it."""
    t = min(1.0, max(0.0, (x - scene["kProbeGroupMin"][0]) / scene["kProbeGroupStep"][0]))
    return [scene["kProbeLeftColour"][i] * (1 - t) + scene["kProbeRightColour"][i] * t for i in range(3)]


def check_probe_sphere(scene, frames):
    for k, path in enumerate(frames, start=1):
        width, height, pixels = read_png(path)
        camera = Camera(scene, width, height)
        start = scene["kProbeSphereStart"]
        centre = (start[0] + (k + 1) * scene["kProbeSphereStep"], start[1], start[2])
        expected = [round(c * 255) for c in probe_colour(scene, centre[0])]
        cx, cy = camera.to_screen(centre)
        for dy in (-2, 0, 2):
            for dx in (-2, 0, 2):
                px, py = int(cx) + dx, int(cy) + dy
                got = pixels(px, py)
                if max(abs(got[i] - expected[i]) for i in range(3)) > TOLERANCE:
                    sys.exit(f"frame {k}: the probe-lit sphere at x {centre[0]:.2f} shows {got[:3]} at ({px}, {py}), not the probes' {expected}")
        print(f"frame {k}: the probe-lit sphere at x {centre[0]:.2f} shows the probes' {expected}")


# The main camera's background (CameraSpriteData.h) and the halo strength of the scene's render settings.
BACKGROUND = (64, 128, 191)
HALO_STRENGTH = 0.5


def gamma_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def linear_to_gamma(c):
    return 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


def check_halo(scene, path):
    width, height, pixels = read_png(path)
    camera = Camera(scene, width, height)
    strength = linear_to_gamma(HALO_STRENGTH)
    halo = [round(gamma_to_linear(c * scene["kBeaconIntensity"]) * strength * 255) for c in scene["kBeaconColour"]]
    expected = [min(255, BACKGROUND[i] + halo[i]) for i in range(3)]
    cx, cy = camera.to_screen(scene["kBeaconPosition"])
    got = pixels(int(cx), int(cy))
    if max(abs(got[i] - expected[i]) for i in range(3)) > TOLERANCE:
        sys.exit(f"the beacon's halo centre ({int(cx)}, {int(cy)}) is {got[:3]}, not the background plus the halo, {expected}")
    # Beyond the disc (the halo's size along the camera's x axis) the background is untouched.
    size = scene["kBeaconRange"] * HALO_STRENGTH
    rim = camera.to_screen((scene["kBeaconPosition"][0] + size, *scene["kBeaconPosition"][1:]))[0] - cx
    outside = pixels(int(cx + 1.5 * rim), int(cy))
    if max(abs(outside[i] - BACKGROUND[i]) for i in range(3)) > TOLERANCE:
        sys.exit(f"beyond the beacon's halo the frame is {outside[:3]}, not the background {BACKGROUND}")
    print(f"halo: {got[:3]} at its centre, the background plus {halo}")


def check_mirror(scene, path):
    width, height, pixels = read_png(path)
    camera = Camera(scene, width, height)
    centre = scene["kMirrorCubeCentre"]
    probe = (centre[0], centre[1] + scene["kMirrorProbeHeight"], centre[2])
    top = (centre[0], centre[1] + 0.5, centre[2])
    expected = [round(c * 255) for c in scene["kMirrorProbeBackground"]]
    tx, ty = camera.to_screen(top)
    got = pixels(int(tx), int(ty))
    if max(abs(got[i] - expected[i]) for i in range(3)) > TOLERANCE:
        sys.exit(f"the mirror cube's top face at ({int(tx)}, {int(ty)}) is {got[:3]}, not the realtime probe's clear colour {expected}")
    # The front face (normal -z) reflects the view ray's z; the probe sees the floor along it.
    front = (centre[0], centre[1], centre[2] - 0.5)
    ray = [front[i] - camera.position[i] for i in range(3)]
    ray[2] = -ray[2]
    t = -probe[1] / ray[1]
    floor = tuple(probe[i] + t * ray[i] for i in range(3))
    fx, fy = camera.to_screen(front)
    px, py = camera.to_screen(floor)
    got, lit = pixels(int(fx), int(fy)), pixels(int(px), int(py))
    if max(abs(got[i] - lit[i]) for i in range(3)) > TOLERANCE:
        sys.exit(f"the mirror cube's front face at ({int(fx)}, {int(fy)}) is {got[:3]}, not the floor it reflects, {lit[:3]} at ({int(px)}, {int(py)})")
    print(f"mirror: the realtime probe's clear colour {expected} on top, the floor's {lit[:3]} in front")


def overlap_volume(a_min, a_max, b_min, b_max):
    """The volume two boxes share, or -1 when they are apart."""
    sides = [min(a_max[i], b_max[i]) - max(a_min[i], b_min[i]) for i in range(3)]
    if any(side < 0 for side in sides):
        return -1.0
    return max(sides[0] * sides[1] * sides[2], 1e-5)


def blended_probe_colour(scene, centre):
    radius = scene["kProbeSphereRadius"]
    lo = [centre[i] - radius for i in range(3)]
    hi = [centre[i] + radius for i in range(3)]
    half = scene["kBlendProbeSize"] / 2
    probes = []
    for name in ("Red", "Blue"):
        c = scene[f"k{name}ProbeCentre"]
        weight = overlap_volume(lo, hi, [c[i] - half for i in range(3)], [c[i] + half for i in range(3)])
        if weight > 0:
            distance = sum((c[i] - centre[i]) ** 2 for i in range(3))
            probes.append((weight, distance, scene[f"k{name}ProbeColour"]))
    # Equal importance: the heavier first, the nearer on a tie; neither box holds the other here.
    probes.sort(key=lambda p: (-p[0], p[1]))
    if len(probes) == 1:
        return probes[0][2]
    (w1, _, first), (w2, _, second) = probes[0], probes[1]
    factor = w1 / (w1 + w2)
    return [factor * first[i] + (1 - factor) * second[i] for i in range(3)]


def check_blended_probes(scene, frames):
    start = scene["kShinySphereStart"]
    for k, path in enumerate(frames, start=1):
        width, height, pixels = read_png(path)
        camera = Camera(scene, width, height)
        centre = (start[0] + (k + 1) * scene["kProbeSphereStep"], start[1], start[2])
        # The probes' texels are whole bytes: the blend mixes those.
        expected = [round(v) for v in blended_bytes(scene, centre)]
        cx, cy = camera.to_screen(centre)
        got = pixels(int(cx), int(cy))[:3]
        if max(abs(got[i] - expected[i]) for i in range(3)) > TOLERANCE:
            sys.exit(f"frame {k}: the shiny sphere at x {centre[0]:.2f} shows {got} at ({int(cx)}, {int(cy)}), not the probes' blend {expected}")
        print(f"frame {k}: the shiny sphere at x {centre[0]:.2f} shows the probes' blend {expected}")


def blended_bytes(scene, centre):
    """The blend of the probes' 8-bit texels."""
    quantised = dict(scene)
    for name in ("Red", "Blue"):
        quantised[f"k{name}ProbeColour"] = [round(c * 255) for c in scene[f"k{name}ProbeColour"]]
    return blended_probe_colour(quantised, centre)


def check_flare_fade(scene, frames):
    images = [read_png(path) for path in frames]
    width, height = images[0][0], images[0][1]
    cx, cy = width // 2, height // 2
    # The element's half width on screen: its size in percent of the view at its depth.
    half = scene["kFlareElementSize"] * 0.01 / math.tan(math.radians(scene["kLightingCameraFieldOfView"]) / 2) * height / 2
    centres = [image[2](cx, cy)[:3] for image in images]
    for k in range(1, 3):
        before, after = centres[k - 1], centres[k]
        if after[1] < before[1] + FLARE_STEP or abs(after[0] - before[0]) > TOLERANCE or abs(after[2] - before[2]) > TOLERANCE:
            sys.exit(f"the lamp's flare at ({cx}, {cy}) does not fade in: {before} in frame {k}, {after} in frame {k + 1}")
    beyond = (cx, int(cy + half + 6))
    outside = [image[2](*beyond)[:3] for image in images]
    if any(max(abs(o[i] - outside[0][i]) for i in range(3)) > TOLERANCE for o in outside):
        sys.exit(f"the floor beyond the flare's element at {beyond} changes over the frames: {outside}")
    print(f"flare: the element at the centre fades in, {[c[1] for c in centres]} green over the frames")


def check_cube_face(scene, path):
    width, height, pixels = read_png(path)
    camera = Camera(scene, width, height)
    centre = scene["kCubeFaceQuadCentre"]
    expected = [round(c * 255) for c in scene["kCubeCaptureColour"]]
    for dx, dy in ((0.0, 0.0), (-0.35, -0.35), (0.35, -0.35), (-0.35, 0.35), (0.35, 0.35)):
        x, y = camera.to_screen((centre[0] + dx, centre[1] + dy, centre[2]))
        got = pixels(int(x), int(y))[:3]
        if max(abs(got[i] - expected[i]) for i in range(3)) > TOLERANCE:
            sys.exit(f"the cube face quad at ({int(x)}, {int(y)}) is {got}, not the capturing camera's clear colour {expected} of face 4")
    print(f"cube capture: the quad shows face 4, the capturing camera's clear colour {expected}")


def check_projector(scene, path):
    width, height, pixels = read_png(path)
    camera = Camera(scene, width, height)
    cx, cz = scene["kProjectorCentre"]
    size = scene["kProjectorSize"]

    def at(point):
        x, y = camera.to_screen(point)
        return pixels(int(x), int(y))[:3], (int(x), int(y))

    def near(a, b):
        return max(abs(a[i] - b[i]) for i in range(3)) <= TOLERANCE

    floor, where = at((cx, 0.0, cz - size - 0.3))
    side, side_where = at((cx + size + 0.3, 0.0, cz))
    if not near(floor, side):
        sys.exit(f"the floor beside the projector's square differs: {floor} at {where}, {side} at {side_where}")
    dark = scene["kProjectorCookieDark"]
    for sx in (-1, 1):
        for sz in (-1, 1):
            texel = dark if sx == sz else 1.0
            expected = [c * texel for c in floor]
            got, where = at((cx + sx * size / 2, 0.0, cz + sz * size / 2))
            if not near(got, expected):
                sys.exit(f"the projector's cookie texel ({sx}, {sz}) on the floor at {where} is {got}, not {[round(e) for e in expected]}")
    clean = [round(c * 255) for c in scene["kCleanCubeColour"]]
    got, where = at((cx - size + scene["kCleanCubeReach"] / 2, 1.0, cz - size / 2))
    if not near(got, clean):
        sys.exit(f"the clean cube's top inside the projector's square at {where} is {got}, not its own colour {clean}")
    print(f"projector: the cookie darkens the floor {floor} to {[round(c * dark) for c in floor]} in two texels; the clean cube stays {clean}")


def lit_by_spot(point, lamp, scene):
    """Whether the point is within the spot's cone and range (grown a little)."""
    axis = forward(scene["kLampPitch"], scene["kLampYaw"])
    d = [point[i] - lamp[i] for i in range(3)]
    length = math.sqrt(sum(v * v for v in d))
    if length > scene["kLampRange"]:
        return False
    return sum(d[i] * axis[i] for i in range(3)) / length > math.cos(math.radians(scene["kLampSpotAngle"] / 2 + 3))


if __name__ == "__main__":
    main()
