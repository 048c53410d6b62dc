#!/usr/bin/env python3
"""Checks that the README's tables say what the programs do: its player options are exactly those
`orvan-player --help` lists, `Tools/play.sh --help` lists the same and names each of its own options
the README gives, every stage of its stages table is one the sample-data tool writes, and each such
stage has its section, with the frame it shows, in docs/stages.md.

usage: check-readme.py --root CHECKOUT --player ORVAN_PLAYER --sample-data ORVAN_SAMPLE_DATA"""
import argparse
import os
import re
import subprocess
import sys


def section(text, heading):
    """The lines of the README section under `## heading`, up to the next section."""
    match = re.search(r"^## " + re.escape(heading) + r"\n(.*?)(?=^## |\Z)", text, re.S | re.M)
    if not match:
        raise SystemExit(f"README: no section \"## {heading}\"")
    return match.group(1)


def table_first_column(block):
    """The backticked names in the first column of a Markdown table's body rows."""
    names = []
    for line in block.splitlines():
        if not line.startswith("|") or line.startswith("|---"):
            continue
        first = line.split("|")[1]
        names += re.findall(r"`([^`]+)`", first)
    return names


def help_options(output):
    """The option names a --help text lists: each indented line's leading options."""
    names = []
    for line in output.splitlines():
        match = re.match(r"^  (-[^ ,]+(?:, -[^ ,]+)*)", line)
        if match:
            names += [name.strip() for name in match.group(1).split(",")]
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--sample-data", required=True)
    args = parser.parse_args()
    readme = open(os.path.join(args.root, "README.md"), encoding="utf-8").read()
    failures = []

    options_block = section(readme, "Player options")
    table = table_first_column(options_block)
    player_help = subprocess.run([args.player, "--help"], capture_output=True, text=True, check=True).stdout
    listed = help_options(player_help)
    for name in sorted(set(listed) - set(table)):
        failures.append(f"orvan-player --help lists {name}, the README's options table does not")
    for name in sorted(set(table) - set(listed)):
        failures.append(f"the README's options table has {name}, orvan-player --help does not list it")

    play = subprocess.run(["bash", os.path.join(args.root, "Tools/play.sh"), "--help"], capture_output=True,
                          text=True, check=True, env=dict(os.environ, ORVAN_PLAYER=args.player)).stdout
    own, _, players = play.partition("the player's options:")
    if help_options(players) != listed:
        failures.append("Tools/play.sh --help does not list the player's options as orvan-player --help does")
    for name in help_options(own):
        if f"`{name}" not in options_block:
            failures.append(f"Tools/play.sh --help lists {name}, the README's options section does not name it")

    usage = subprocess.run([args.sample_data], capture_output=True, text=True).stderr
    match = re.search(r"STAGE: (.*)", usage)
    if not match:
        raise SystemExit("orvan-sample-data printed no stage list")
    stages = {name.strip() for name in match.group(1).split("|")}
    stages_doc = open(os.path.join(args.root, "docs/stages.md"), encoding="utf-8").read()
    headings = re.findall(r"^## (.+)$", stages_doc, re.M)
    for name in table_first_column(section(readme, "Stages")):
        if name not in stages:
            failures.append(f"the README's stages table has {name}, the sample-data tool writes no such stage")
        if not any(name in re.split(r" and |, ", heading) for heading in headings):
            failures.append(f"docs/stages.md has no section for stage {name}")
    for image in re.findall(r"!\[[^]]*\]\(([^)]+)\)", stages_doc):
        if not os.path.isfile(os.path.join(args.root, "docs", image)):
            failures.append(f"docs/stages.md shows {image}, which does not exist (bash Tools/stage-frames.sh writes it)")

    for failure in failures:
        print("check-readme: " + failure)
    print(f"check-readme: {len(table)} options, {len(stages)} stages checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
