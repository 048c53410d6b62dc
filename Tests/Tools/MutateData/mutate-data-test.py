#!/usr/bin/env python3
"""Cases for mutate-data.py: which copies it makes of a small app folder, that the same arguments make
the same copies, and that the originals stay whole (the copies share them through hard links)."""
import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'Tools', 'mutate-data.py')

# The app: a few data files of different sizes (one empty), one in a sub-folder, and a file beside Data.
FILES = {
    'Info.plist': b'<plist/>',
    'Data/level0': bytes(range(200)),
    'Data/Raw/levels.json': b'{"levels": [1, 2]}',
    'Data/empty': b'',
}


def read_tree(folder):
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, 'rb') as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


class MutateData(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.app = os.path.join(self.temp.name, 'app')
        for name, data in FILES.items():
            os.makedirs(os.path.dirname(os.path.join(self.app, name)), exist_ok=True)
            with open(os.path.join(self.app, name), 'wb') as f:
                f.write(data)

    def tearDown(self):
        self.temp.cleanup()

    def make(self, out, *options):
        subprocess.run([sys.executable, TOOL, self.app, os.path.join(self.temp.name, out), *options],
                       check=True, capture_output=True)
        with open(os.path.join(self.temp.name, out, 'manifest.tsv')) as f:
            rows = [line.rstrip('\n').split('\t') for line in f if not line.startswith('#')]
        return {name: what for name, what in rows}

    def test_each_data_file_is_deleted_cut_and_flipped_in_a_copy_of_its_own(self):
        manifest = self.make('out', '--flips', '2', '--flipped-bytes', '3')
        out = os.path.join(self.temp.name, 'out')
        # (file, copies): deleted; cut at 0, 48, half and one short where shorter than the file; 2 flips
        # of a file with bytes. The empty file is only deleted.
        expected = {'Data/Raw/levels.json': 1 + 3 + 2, 'Data/empty': 1, 'Data/level0': 1 + 4 + 2}
        for relative, count in expected.items():
            copies = [name for name, what in manifest.items() if what.startswith(relative + ':')]
            self.assertEqual(len(copies), count, relative)
        self.assertEqual(len(manifest), sum(expected.values()))
        original = read_tree(self.app)
        for name, what in manifest.items():
            relative = what.split(':')[0]
            copy = read_tree(os.path.join(out, name))
            # Only the damaged file differs from the app.
            self.assertEqual({k: v for k, v in copy.items() if k != relative},
                             {k: v for k, v in original.items() if k != relative}, name)
            damaged = copy.get(relative)
            whole = original[relative]
            if what.endswith('deleted'):
                self.assertIsNone(damaged, name)
            elif 'cut to' in what:
                self.assertLess(len(damaged), len(whole), name)
                self.assertEqual(damaged, whole[:len(damaged)], name)
            else:
                self.assertEqual(len(damaged), len(whole), name)
                changed = sum(a != b for a, b in zip(damaged, whole))
                # Three changes; two landing on one byte count once.
                self.assertIn(changed, (1, 2, 3), name)
        self.assertEqual(read_tree(self.app), original, 'the app is left whole')

    def test_the_same_arguments_make_the_same_copies_and_another_seed_other_flips(self):
        first = self.make('first')
        second = self.make('second')
        self.assertEqual(first, second)
        out = [os.path.join(self.temp.name, name) for name in ('first', 'second')]
        comparison = filecmp.dircmp(*out)
        self.assertEqual(comparison.left_only + comparison.right_only, [])
        for name in first:
            self.assertEqual(read_tree(os.path.join(out[0], name)), read_tree(os.path.join(out[1], name)), name)
        other = self.make('other', '--seed', '2')
        flipped = [name for name, what in first.items() if 'changed' in what]
        self.assertTrue(any(first[name] != other[name] for name in flipped))


if __name__ == '__main__':
    unittest.main()
