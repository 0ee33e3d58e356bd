#!/usr/bin/env python3
"""Checks that every module includes only modules below it.

Usage: check_module_order.py SOURCE_DIR MODULE...   (modules bottom to top)

Reads every `#include "module/..."` line of the product folders and names each file whose include
reaches a module above its own (or a folder that is not a product module, such as tests/).
Exit status 0 when the order holds, 1 otherwise.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    order = argv[2:]
    rank = {module: index for index, module in enumerate(order)}
    faults = []
    for module in order:
        folder = root / module
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".cpp", ".hpp", ".h", ".inc"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                line = text.count("\n", 0, match.start()) + 1
                where = f"{path.relative_to(root)}:{line}"
                if target not in rank:
                    faults.append(f"{where}: includes \"{target}/...\", which is no product module")
                elif rank[target] > rank[module]:
                    faults.append(f"{where}: {module} includes \"{target}/...\", which stands above it")
    for fault in faults:
        print(fault)
    if faults:
        print(f"Module order: {' < '.join(order)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
