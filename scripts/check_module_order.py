#!/usr/bin/env python3
"""Checks that every module includes only modules below it.

Usage: check_module_order.py SOURCE_DIR MODULE...   (modules bottom to top)

Reads every `#include "module/..."` line of the product folders and names each file whose include
reaches a module above its own (or a folder that is not a product module, such as tests/).
A module may be a subfolder ("desktop/session"): a file belongs to the longest module its path
starts with, and so does an included file, so the subfolders of a folder keep their own order.
Exit status 0 when the order holds, 1 otherwise.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+/[^"]+)"', re.M)


def module_of(path, rank):
    """The longest module that `path` (a / separated path of a file) lies in; None outside all."""
    parts = path.split("/")[:-1]
    for length in range(len(parts), 0, -1):
        candidate = "/".join(parts[:length])
        if candidate in rank:
            return candidate
    return None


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
            # A file of a submodule is checked as that submodule's.
            if module_of(path.relative_to(root).as_posix(), rank) != module:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = module_of(match.group(1), rank)
                line = text.count("\n", 0, match.start()) + 1
                where = f"{path.relative_to(root)}:{line}"
                if target is None:
                    first = match.group(1).split("/")[0]
                    faults.append(f"{where}: includes \"{first}/...\", which is no product module")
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
