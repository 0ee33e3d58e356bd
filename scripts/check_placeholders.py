#!/usr/bin/env python3
"""Checks that every translation of a catalogue keeps the fmt placeholders of its message id.

The program formats translated texts with {fmt} at run time, so a translation that drops, adds or
renames a "{}" would throw or show the wrong value; msgfmt --check does not know fmt's syntax.
Usage: check_placeholders.py po/de.po ...  (exit status 1 and one line per fault otherwise)
"""
import re
import sys
from collections import Counter

PLACEHOLDER = re.compile(r"\{[^{}]*\}")


def placeholders(text):
    return Counter(PLACEHOLDER.findall(text.replace("{{", "").replace("}}", "")))


def unquote(line):
    body = line[line.index('"') + 1:line.rindex('"')]
    return bytes(body, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def entries(path):
    """Yields (msgid, msgid_plural, [msgstr...], line number) of each entry, obsolete ones left out."""
    entry, key, line_number = {}, None, 0
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            if not line.strip():
                if entry:
                    yield entry, line_number
                entry, key = {}, None
                continue
            if line.startswith("#"):
                continue
            match = re.match(r'(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?)\s+"', line)
            if match:
                key = match.group(1)
                entry[key] = unquote(line)
                line_number = line_number if entry.keys() - {key} else number
            elif line.startswith('"') and key:
                entry[key] += unquote(line)
    if entry:
        yield entry, line_number


def main(paths):
    faults = 0
    for path in paths:
        for entry, number in entries(path):
            msgid = entry.get("msgid", "")
            if not msgid:
                continue
            wanted = placeholders(entry.get("msgid_plural", msgid))
            for key, text in entry.items():
                if not key.startswith("msgstr") or not text:
                    continue
                found = placeholders(text)
                # A singular form may leave out the count ("eine Datei"), never add a placeholder.
                fits = found == wanted or ("msgid_plural" in entry and not found - wanted)
                if not fits:
                    print(f"{path}:{number}: {key} has {sorted(found.elements())}, "
                          f"the id has {sorted(wanted.elements())}: {msgid!r}")
                    faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
