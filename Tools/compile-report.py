#!/usr/bin/env python3
"""Prints where a build's time went, read from the build folder's ninja log: the compile
job-seconds of each top folder, the link job-seconds and the slowest build steps.

Usage: compile-report.py BUILD_DIR [--depth N] [--slowest N]
       compile-report.py BUILD_DIR --footprint   (one line: the folder's disk size and its links)

A step's time is the wall time ninja recorded for it, so on a loaded machine it includes the
wait for a core; compare runs made under like load. Steps that ccache answered take almost no
time, so a warm build shows only what was really compiled. The log keeps the newest run of each
output, which after an incremental build mixes in steps of earlier builds.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

COMPILE_SUFFIXES = ('.o', '.obj', '.gch', '.pch')


def read_steps(log_path):
    """The newest run of every output, folded into steps: outputs of one edge share its times."""
    newest = {}
    with open(log_path, encoding='utf-8', errors='replace') as log:
        header = log.readline()
        if not header.startswith('# ninja log v'):
            raise ValueError(f'{log_path}: not a ninja log')
        for line in log:
            fields = line.rstrip('\n').split('\t')
            if len(fields) != 5:
                continue
            start, end, _mtime, output, cmd_hash = fields
            newest[output] = (int(start), int(end), cmd_hash)
    steps = defaultdict(list)
    for output, (start, end, cmd_hash) in newest.items():
        steps[(start, end, cmd_hash)].append(output)
    return [((end - start) / 1000.0, sorted(outputs)) for (start, end, _), outputs in steps.items()]


def is_compile(outputs):
    return any(o.endswith(COMPILE_SUFFIXES) for o in outputs)


def is_link(build_dir, outputs):
    """A step that made a program or a shared library (archives only gather objects)."""
    for output in outputs:
        path = os.path.join(build_dir, output)
        if not os.path.isfile(path):
            continue
        name = os.path.basename(output)
        if name.endswith('.so') or '.so.' in name or ('.' not in name and os.access(path, os.X_OK)):
            return True
    return False


def disk_bytes(folder):
    """Bytes the folder's files take on disk (blocks, as du counts them; hard links once)."""
    total = 0
    seen = set()
    for root, _dirs, files in os.walk(folder):
        for name in files:
            try:
                info = os.lstat(os.path.join(root, name))
            except OSError:
                continue
            if (info.st_dev, info.st_ino) in seen:
                continue
            seen.add((info.st_dev, info.st_ino))
            total += info.st_blocks * 512
    return total


def links_of(build_dir, steps):
    links = [(seconds, outputs) for seconds, outputs in steps if is_link(build_dir, outputs)]
    return links, sum(seconds for seconds, _ in links)


def footprint(build_dir, steps):
    links, link_seconds = links_of(build_dir, steps)
    seconds, outputs = max(links, default=(0.0, ['-']))
    name = next((o for o in outputs if not o.endswith('.cmake')), outputs[0])
    print(f'{build_dir}: {disk_bytes(build_dir) / 1e9:.1f} GB on disk; {len(links)} links, '
          f'{link_seconds:.0f} link job-seconds (slowest {seconds:.0f} s, {os.path.basename(name)})')


def folder_of(output, depth):
    # Header images are shared by many folders' files: they count on their own.
    if output.endswith(('.gch', '.pch')):
        return '(precompiled headers)'
    parts = output.split('/')
    # Outputs directly in the build folder (a program, a generated file) have no area.
    if len(parts) == 1:
        return '(top)'
    # Stop before CMake's own folders: Tests/CMakeFiles/X.dir/... belongs to Tests.
    kept = []
    for part in parts[:-1]:
        if part == 'CMakeFiles' or len(kept) == depth:
            break
        kept.append(part)
    return '/'.join(kept) if kept else '(top)'


def batch_contents(build_dir, output):
    """For a batch's object, the files the batch compiles, so a slow batch names its sources."""
    if '/Unity/' not in output or not output.endswith('.o'):
        return ''
    try:
        with open(os.path.join(build_dir, output[:-2]), encoding='utf-8') as batch:
            files = re.findall(r'^#include "([^"]+)"', batch.read(), re.MULTILINE)
    except OSError:
        return ''
    names = [os.path.basename(f) for f in files]
    return f' ({", ".join(names[:3])}{f" and {len(names) - 3} more" if len(names) > 3 else ""})'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('build_dir')
    parser.add_argument('--depth', type=int, default=1, help='folder levels to group by (default 1)')
    parser.add_argument('--slowest', type=int, default=10, help='how many of the slowest steps to list')
    parser.add_argument('--footprint', action='store_true', help='print only the disk size and the links')
    args = parser.parse_args()

    log_path = os.path.join(args.build_dir, '.ninja_log')
    if not os.path.isfile(log_path):
        print(f'compile report: no build log at {log_path}', file=sys.stderr)
        return 1
    steps = read_steps(log_path)
    if args.footprint:
        footprint(args.build_dir, steps)
        return 0

    by_folder = defaultdict(lambda: [0.0, 0])
    other_seconds, other_count = 0.0, 0
    for seconds, outputs in steps:
        if is_compile(outputs):
            entry = by_folder[folder_of(outputs[0], args.depth)]
            entry[0] += seconds
            entry[1] += 1
        else:
            other_seconds += seconds
            other_count += 1
    compile_seconds = sum(e[0] for e in by_folder.values())

    print(f'compile job-seconds by folder ({args.build_dir}):')
    print(f'  {"folder":<32} {"seconds":>9} {"share":>6} {"steps":>6}')
    for folder, (seconds, count) in sorted(by_folder.items(), key=lambda kv: -kv[1][0]):
        share = 100.0 * seconds / compile_seconds if compile_seconds else 0.0
        print(f'  {folder:<32} {seconds:9.0f} {share:5.1f}% {count:6d}')
    print(f'  {"all compile steps":<32} {compile_seconds:9.0f} {"":>6} {sum(e[1] for e in by_folder.values()):6d}')
    links, link_seconds = links_of(args.build_dir, steps)
    print(f'  {"links (programs, shared engine)":<32} {link_seconds:9.0f} {"":>6} {len(links):6d}')
    print(f'  {"other steps":<32} {other_seconds - link_seconds:9.0f} {"":>6} {other_count - len(links):6d}')

    print(f'{args.slowest} slowest build steps:')
    for seconds, outputs in sorted(steps, key=lambda s: -s[0])[:args.slowest]:
        print(f'  {seconds:7.1f} s  {outputs[0]}{batch_contents(args.build_dir, outputs[0])}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
