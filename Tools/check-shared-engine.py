#!/usr/bin/env python3
"""Checks that no program loading the shared engine carries engine code of its own.

Usage: check-shared-engine.py BUILD_DIR

A program that loads shared engine libraries (BUILD_DIR/engine/*.so) and also defines one of their
functions or variables has a second copy of that engine code (an engine library linked with
target_link_libraries), or a test double that takes the place of the engine's definition in the
whole process while the engine's own stays loaded. Either changes what the program tests, so each
such symbol is listed and the check fails. Variables the program only reaches through a copy
relocation are the engine's own and are not counted.
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

DEFINED = set('TDBR')


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def defined_symbols(path, dynamic):
    options = ['--defined-only'] + (['-D'] if dynamic else [])
    names = set()
    for line in run('nm', *options, path).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in DEFINED:
            names.add(fields[2])
    return names


def is_elf(path):
    try:
        with open(path, 'rb') as program:
            return program.read(4) == b'\x7fELF'
    except OSError:
        return False


def needed(path):
    names = []
    for line in run('readelf', '-dW', path).splitlines():
        if '(NEEDED)' in line:
            names.append(line.split('[', 1)[1].rstrip(']'))
    return names


def copied_symbols(path):
    names = set()
    for line in run('readelf', '-rW', path).splitlines():
        if 'R_X86_64_COPY' in line:
            names.add(line.split()[4].split('@')[0])
    return names


def programs(build_dir):
    for root, _dirs, files in os.walk(build_dir):
        for name in files:
            path = os.path.join(root, name)
            if not name.endswith('.so') and os.access(path, os.X_OK) and is_elf(path):
                yield path


def own_copies(path, engine):
    loaded = set()
    for name in needed(path):
        loaded |= engine.get(name, set())
    if not loaded:
        return path, set()
    return path, (defined_symbols(path, False) & loaded) - copied_symbols(path)


def main():
    if len(sys.argv) != 2:
        print(__doc__.splitlines()[2], file=sys.stderr)
        return 2
    build_dir = sys.argv[1]
    folder = os.path.join(build_dir, 'engine')
    libraries = sorted(n for n in os.listdir(folder) if n.endswith('.so')) if os.path.isdir(folder) else []
    if not libraries:
        print(f'no shared engine libraries in {folder}', file=sys.stderr)
        return 2
    with ThreadPoolExecutor(max_workers=4) as pool:
        symbols = pool.map(lambda n: defined_symbols(os.path.join(folder, n), True), libraries)
        engine = dict(zip(libraries, symbols))
        results = sorted(pool.map(lambda p: own_copies(p, engine), programs(build_dir)))
    checked = 0
    failed = 0
    for path, copies in results:
        checked += 1
        if copies:
            failed += 1
            names = sorted(copies)
            print(f'{os.path.relpath(path, build_dir)} defines {len(names)} symbols of the shared engine, '
                  f'for example {", ".join(names[:5])}')
    print(f'{checked} programs checked, {failed} with engine code of their own')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
