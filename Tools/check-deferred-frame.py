#!/usr/bin/env python3
"""Compares a captured frame of a deferred lighting stage (lighting-deferred or lighting-legacy-deferred) with the
frame of stage lighting (FORWARD, the same scene drawn forward) on the same screen. Every texel whose 3 x 3
neighbourhood in the forward frame is flat (no channel changes by more than FLAT between neighbours: off the cubes'
silhouettes and the edges of shadows and light cones, where the two paths may round a position differently) is the
same in both frames within 3/255, except on "LampCube" with --reflection: there the deferred shading path adds the
cube's reflectivity times its reflection probe's colour (both from Tools/SampleData/LightingData.h), so those texels
are the forward ones plus that, within 3/255 (each channel at most 255). At least half of the frame must be judged, and
with --reflection at least MIN_REFLECTED texels of the cube.

usage: check-deferred-frame.py FORWARD.png DEFERRED.png [--header LightingData.h] [--reflection]
Exit status 1 names the first texel that is wrong."""
import argparse
import importlib.util
import os
import sys

from frame_png import read_png

FLAT = 6
TOLERANCE = 3
MIN_REFLECTED = 200


def lighting_checker():
    """The forward checker's scene reading and projection."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-lighting-frame.py")
    loader = importlib.util.spec_from_file_location("check_lighting_frame", path)
    module = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(module)
    return module


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("forward")
    parser.add_argument("deferred")
    parser.add_argument("--header", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "SampleData", "LightingData.h"))
    parser.add_argument("--reflection", action="store_true")
    args = parser.parse_args()
    width, height, forward = read_png(args.forward)
    w2, h2, deferred = read_png(args.deferred)
    if (width, height) != (w2, h2):
        print(f"the frames differ in size: {width}x{height} and {w2}x{h2}")
        return 1
    lighting = lighting_checker()
    scene = lighting.read_scene(args.header)
    camera = lighting.Camera(scene, width, height)
    cube = lighting.hull([camera.to_screen(p) for p in lighting.corners(scene["kLampCubeCentre"])])
    gain = [scene["kLampCubeReflect"] * c for c in scene["kReflectionProbeColour"]]

    judged = reflected = 0
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            f = forward(x, y)
            if any(abs(f[c] - forward(x + dx, y + dy)[c]) > FLAT for dx in (-1, 0, 1) for dy in (-1, 0, 1) for c in range(3)):
                continue
            on_cube = args.reflection and lighting.signed_distance(cube, x + 0.5, y + 0.5) > 1.0
            expected = [min(255.0, f[c] + gain[c] * 255.0) if on_cube else f[c] for c in range(3)]
            d = deferred(x, y)
            if any(abs(d[c] - expected[c]) > TOLERANCE for c in range(3)):
                print(f"texel ({x}, {y}) is {d[:3]}, expected {tuple(round(e) for e in expected)}" + (" (reflecting)" if on_cube else ""))
                return 1
            judged += 1
            reflected += on_cube
    if judged * 2 < width * height:
        print(f"only {judged} of {width * height} texels could be judged")
        return 1
    if args.reflection and reflected < MIN_REFLECTED:
        print(f"only {reflected} texels of the reflecting cube were judged")
        return 1
    print(f"{judged} texels match" + (f", {reflected} of them reflecting the probe" if args.reflection else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
