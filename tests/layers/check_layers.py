#!/usr/bin/env python3
"""Checks the include graph of src/ and tools/ against tests/layers/layers.txt.

Every '#include "folder/..."' in a folder's files must name the folder itself, a folder the
table allows it, or a header the table names alone. The table itself may allow a folder only
folders (or their headers) named on the lines above its own: no arrow runs back up, and there
is no circle. Prints each wrong include or line and exits 1.
Usage: check_layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/([^"]+)"')


def read_table(path, wrong):
    table = {}
    for n, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, _, allowed = line.partition(":")
        folder = folder.strip()
        for a in allowed.split():
            if a.split("/", 1)[0] not in table:
                wrong.append(f"{path.name}:{n}: {folder} may include {a}, which is not on a line above it")
        table[folder] = set(allowed.split())
    return table


def main():
    root = pathlib.Path(sys.argv[1])
    upward = []
    table = read_table(root / "tests" / "layers" / "layers.txt", upward)
    wrong = []
    for top in ("src", "tools"):
        for folder in sorted(p for p in (root / top).iterdir() if p.is_dir()):
            name = folder.name
            if name not in table:
                wrong.append(f"{top}/{name}: a folder the layer table (tests/layers/layers.txt) does not name")
                continue
            allowed = table[name]
            for f in sorted(folder.rglob("*")):
                if f.suffix not in (".h", ".cpp"):
                    continue
                for n, line in enumerate(f.read_text(errors="replace").splitlines(), 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    to, header = m.group(1), m.group(2)
                    if to == name or to in allowed or f"{to}/{header}" in allowed:
                        continue
                    wrong.append(f"{f.relative_to(root)}:{n}: {name} may not include {to}/{header}")
    for w in upward + wrong:
        print(w)
    if upward:
        print(f"{len(upward)} line(s) of the layer table point back up")
    if wrong:
        print(f"{len(wrong)} include(s) cross the layers the wrong way")
    if upward or wrong:
        return 1
    print("the includes keep to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
