#!/usr/bin/env python3
"""Cases for check-effects-frame.py: small frames and cell maps it must pass or fail."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, 'check-effects-frame.py')
SIZE = 40
BACKGROUND = (64, 128, 191, 255)
# Two cells: a fixed one on the left, an animated one on the right.
EXACT_RECT = (2, 2, 18, 18)
MOVING_RECT = (22, 2, 38, 18)
EXACT_COLOUR = (200, 150, 100, 255)


def write_png(path, pixel):
    """An RGBA PNG of SIZE x SIZE whose pixel (x, y) is pixel(x, y)."""
    raw = b''.join(b'\x00' + b''.join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)) +
                  chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def inside(rect, x, y):
    return rect[0] <= x < rect[2] and rect[1] <= y < rect[3]


def frame(exact=EXACT_COLOUR, phase=0):
    def pixel(x, y):
        if inside(EXACT_RECT, x, y):
            return exact
        if inside(MOVING_RECT, x, y):
            return (((x + phase) * 40) % 256, (y * 30) % 256, 90, 255)
        return BACKGROUND
    return pixel


TEXELS = [(200, 150, 100, 255), (60, 180, 220, 255), (240, 220, 40, 255), (120, 40, 160, 255)]


def texel_frame(mode='point'):
    """The fixed cell as frame() draws it; the right cell a 2 x 2 texture over its rectangle, point-sampled, sampled
    with a blend between texels, or showing its first texel alone."""
    def pixel(x, y):
        if inside(EXACT_RECT, x, y):
            return EXACT_COLOUR
        if inside(MOVING_RECT, x, y):
            column = int(x >= (MOVING_RECT[0] + MOVING_RECT[2]) // 2)
            row = int(y >= (MOVING_RECT[1] + MOVING_RECT[3]) // 2)
            if mode == 'one':
                return TEXELS[0]
            if mode == 'blend' and x == (MOVING_RECT[0] + MOVING_RECT[2]) // 2:
                return tuple((a + b) // 2 for a, b in zip(TEXELS[row * 2], TEXELS[row * 2 + 1]))
            return TEXELS[row * 2 + column]
        return BACKGROUND
    return pixel


def cells(exact=EXACT_COLOUR, moving='animates', rect=EXACT_RECT):
    lines = ['# x0\ty0\tx1\ty1\teffect\tpath\tcheck\tr\tg\tb\ta']
    lines.append('\t'.join(str(v) for v in rect) + '\t10\tsprite\texact\t' + '\t'.join(str(v) for v in exact))
    lines.append('\t'.join(str(v) for v in MOVING_RECT) + '\t16\tsprite\t' + moving)
    return '\n'.join(lines) + '\n'


class CheckEffectsFrame(unittest.TestCase):
    def run_check(self, cell_map, runs, logs=()):
        """runs: per run, the (first, last) pixel functions. The checker's exit status and output."""
        with tempfile.TemporaryDirectory() as work:
            map_path = os.path.join(work, 'cells.tsv')
            with open(map_path, 'w') as out:
                out.write(cell_map)
            arguments = [sys.executable, CHECK, map_path]
            for index, (first, last) in enumerate(runs):
                folder = os.path.join(work, f'run{index}')
                os.makedirs(folder)
                write_png(os.path.join(folder, 'frame-000002.png'), first)
                write_png(os.path.join(folder, 'frame-000060.png'), last)
                arguments.append(folder)
            for index, text in enumerate(logs):
                log = os.path.join(work, f'log{index}.txt')
                with open(log, 'w') as out:
                    out.write(text)
                arguments += ['--log', log]
            done = subprocess.run(arguments, capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_cases(self):
        good = [(frame(), frame(phase=3))]
        near = tuple(v + 2 if i < 3 else v for i, v in enumerate(EXACT_COLOUR))
        far = tuple(v + 3 if i == 1 else v for i, v in enumerate(EXACT_COLOUR))
        texel_map = 'texels\t' + '\t'.join(str(v) for texel in TEXELS for v in texel)
        # (case, cell map, runs, logs, passes, a text the output names)
        cases = [
            ('the right colours and a moving cell', cells(), good, (), True, '1 exact cells'),
            ('a colour 2 away in each channel', cells(exact=near), good, (), True, ''),
            ('a colour 3 away in one channel', cells(exact=far), good, (), False, 'effect 10'),
            ('the fixed cell wrong only in the last frame', cells(), [(frame(), frame(exact=far, phase=3))], (), False,
             'frame-000060.png'),
            ('an animated cell that stands still', cells(), [(frame(), frame())], (), False, 'animates, but only 0'),
            ('a fixed cell listed as animated', cells(moving='exact\t1\t2\t3\t255'), good, (), False, 'effect 16'),
            ('a second run alike', cells(), good * 2, (), True, '2 run(s) alike'),
            ('a second run that differs', cells(), good + [(frame(phase=1), frame(phase=3))], (), False, 'differs'),
            ('a clean log', cells(), good, ('Initialize engine version: 1\n',), True, ''),
            ('a log with a null argument', cells(), good, ('ArgumentNullException: shader\n',), False, 'ArgumentNullException'),
            ('a log with a platform fallback', cells(), good,
             ('Desired shader compiler platform 14 is not available in shader blob\n',), False, 'Desired shader'),
            ('a log with a GLSL error', cells(), good, ('0:12(3): error: syntax error\n',), False, 'error: '),
            ('a rectangle past the frame', cells(rect=(30, 30, 50, 50)), good, (), False, 'not inside'),
            ('a malformed cell line', '1\t2\t3\n', good, (), False, 'not a cell line'),
            ('a map without cells', '# header only\n', good, (), False, 'lists no cell'),
            ('point-sampled texels', cells(moving=texel_map), [(texel_frame(), texel_frame())], (), True,
             '1 cells show exact texels'),
            ('a blend between texels', cells(moving=texel_map), [(texel_frame(), texel_frame('blend'))], (), False,
             'none of its texels'),
            ('one texel over the whole cell', cells(moving=texel_map), [(texel_frame('one'), texel_frame('one'))], (), False,
             'only one of its texels'),
            ('a texels line short of a texel', cells(moving='texels\t' + '\t'.join('1' for _ in range(12))), good, (), False,
             'not a cell line'),
        ]
        for case, cell_map, runs, logs, passes, text in cases:
            with self.subTest(case):
                status, output = self.run_check(cell_map, runs, logs)
                self.assertEqual(status == 0, passes, output)
                self.assertIn(text, output)


if __name__ == '__main__':
    unittest.main()
