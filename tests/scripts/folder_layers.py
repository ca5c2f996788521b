#!/usr/bin/env python3
"""Fails when a folder of gfx/src includes from a folder above it.

The folders stand in layers, lowest first; a file may include from its own
folder and from those below, never from above, so no cycle can form. A folder
missing from the list fails too, so that a new one gets its place.
Usage: folder_layers.py SRC_DIR | --self-test
"""
import pathlib
import re
import sys
import tempfile

LAYERS = ["console", "services", "graphics", "recording", "display", "program", "bgi", "testing"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def violations(src):
    rank = {name: i for i, name in enumerate(LAYERS)}
    found = []
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        if folder.name not in rank:
            found.append(f"{folder.name}/: not among the layers {LAYERS}")
            continue
        for path in sorted(folder.rglob("*")):
            if not path.is_file():
                continue
            lines = path.read_text(errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if m and rank.get(m.group(1), -1) > rank[folder.name]:
                    found.append(f"{path.relative_to(src)}:{number}: {folder.name}/ includes "
                                 f"from {m.group(1)}/, which stands above it")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp)
        (src / "console").mkdir()
        (src / "graphics").mkdir()
        (src / "graphics" / "a.cpp").write_text('#include "console/b.h"\n')
        (src / "console" / "b.h").write_text('#pragma once\n')
        assert violations(src) == [], violations(src)
        (src / "console" / "c.cpp").write_text('  #  include "graphics/a.h"\n')
        assert len(violations(src)) == 1, violations(src)
        (src / "console" / "c.cpp").write_text('#include "gfx/console.h"\n')
        (src / "newcomer").mkdir()
        assert len(violations(src)) == 1, violations(src)
    print("self-test passed")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = violations(pathlib.Path(argv[1]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
