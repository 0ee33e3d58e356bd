#!/usr/bin/env python3
"""Reads exported tables back with the readers a user's tools rely on and prints, for each file
in order, its rows (header row first) as a JSON array of arrays of texts.

Usage: export_readback.py FORMAT FILE [FORMAT FILE ...]
FORMAT: csv, tsv, text, json, html, xss, ods, or lo-csv (a CSV file LibreOffice wrote).
A file that breaks the format's rules ends the script with an error on stderr.
"""
import csv
import html.parser
import io
import json
import struct
import sys
import xml.etree.ElementTree as ET
import zipfile

BOM = b"\xef\xbb\xbf"


current_file = ""


def fail(message):
    raise SystemExit(f"{current_file}: {message}")


def read_separated(data, delimiter):
    if delimiter == "," and not data.startswith(BOM):
        fail("CSV ohne Byte-Order-Mark")
    if delimiter == "\t" and data.startswith(BOM):
        fail("TSV mit Byte-Order-Mark")
    text = data.decode("utf-8-sig" if delimiter == "," else "utf-8")
    # Every record ends with CR LF; csv reads line breaks inside quoted fields as they are.
    if text and not text.endswith("\r\n"):
        fail("letzte Zeile ohne CR LF")
    return [row for row in csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, strict=True)]


def read_lo_csv(data):
    return [row for row in csv.reader(io.StringIO(data.decode("utf-8-sig"), newline=""), strict=True)]


def read_text(data):
    text = data.decode("utf-8")
    if not text.endswith("\n"):
        fail("letzte Zeile ohne Zeilenende")
    lines = text[:-1].split("\n")
    rule = lines[1]
    if set(rule) - {"-", " "}:
        fail(f"keine Trennlinie: {rule!r}")
    widths = [len(part) for part in rule.split("  ")]
    rows = []
    for line in [lines[0]] + lines[2:]:
        if len(line) != sum(widths) + 2 * (len(widths) - 1):
            fail(f"Zeile nicht auf Spaltenbreite: {line!r}")
        cells, pos = [], 0
        for width in widths:
            cell = line[pos:pos + width]
            cells.append(cell)
            pos += width + 2
        rows.append(cells)
    return rows


def read_json(data):
    if data.endswith(b"\n"):
        fail("JSON endet mit Zeilenende")
    array = json.loads(data.decode("utf-8"))
    if not isinstance(array, list) or not all(isinstance(item, dict) for item in array):
        fail("kein Array von Objekten")
    if not array:
        return []
    return [list(array[0].keys())] + [list(item.values()) for item in array]


class TableParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("th", "td"):
            self.cell = []

    def handle_endtag(self, tag):
        if tag in ("th", "td"):
            self.rows[-1].append("".join(self.cell))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)


def read_html(data):
    parser = TableParser()
    parser.feed(data.decode("utf-8"))
    parser.close()
    return parser.rows


SS = "{urn:schemas-microsoft-com:office:spreadsheet}"


def read_xss(data):
    root = ET.fromstring(data)
    if root.tag != SS + "Workbook":
        fail(f"Wurzel {root.tag}")
    sheets = root.findall(SS + "Worksheet")
    if len(sheets) != 1 or sheets[0].get(SS + "Name") != "Orvanta":
        fail("kein Arbeitsblatt Orvanta")
    rows = []
    for row in sheets[0].iter(SS + "Row"):
        cells = []
        for cell in row.findall(SS + "Cell"):
            value = cell.find(SS + "Data")
            if value.get(SS + "Type") != "String":
                fail("Zelle ist keine Textzelle")
            cells.append(value.text or "")
        rows.append(cells)
    return rows


OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
MANIFEST = "{urn:oasis:names:tc:opendocument:xmlns:manifest:1.0}"
MIMETYPE = "application/vnd.oasis.opendocument.spreadsheet"


def read_ods(data):
    # The first local header must be "mimetype", stored, without an extra field, so that the
    # media type stands at a fixed place at the start of the file.
    signature, _, _, method = struct.unpack_from("<IHHH", data, 0)
    name_length, extra_length = struct.unpack_from("<HH", data, 26)
    if signature != 0x04034B50 or method != 0 or data[30:30 + name_length] != b"mimetype" or extra_length:
        fail("erster Eintrag ist nicht 'mimetype', ungepackt und ohne Zusatzfeld")
    if data[30 + name_length:30 + name_length + len(MIMETYPE)] != MIMETYPE.encode():
        fail("Medientyp steht nicht am Dateianfang")
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        if archive.testzip() is not None:
            fail("beschaedigter Eintrag")
        infos = archive.infolist()
        names = [info.filename for info in infos]
        if names != ["mimetype", "content.xml", "META-INF/manifest.xml"]:
            fail(f"Eintraege {names}")
        if any(info.compress_type != zipfile.ZIP_STORED for info in infos):
            fail("Eintrag komprimiert")
        if archive.read("mimetype") != MIMETYPE.encode():
            fail("falscher Medientyp")
        manifest = ET.fromstring(archive.read("META-INF/manifest.xml"))
        entries = [(entry.get(MANIFEST + "full-path"), entry.get(MANIFEST + "media-type"))
                   for entry in manifest.findall(MANIFEST + "file-entry")]
        if entries != [("/", MIMETYPE), ("content.xml", "text/xml")]:
            fail(f"Manifest {entries}")
        content = ET.fromstring(archive.read("content.xml"))
    tables = content.findall(f"{OFFICE}body/{OFFICE}spreadsheet/{TABLE}table")
    if len(tables) != 1 or tables[0].get(TABLE + "name") != "Orvanta":
        fail("keine Tabelle Orvanta")
    rows = []
    for row in tables[0].findall(TABLE + "table-row"):
        cells = []
        for cell in row.findall(TABLE + "table-cell"):
            if cell.get(OFFICE + "value-type") != "string":
                fail("Zelle ist keine Textzelle")
            paragraphs = cell.findall(TEXT + "p")
            if len(paragraphs) != 1:
                fail("Zelle ohne genau einen Absatz")
            cells.append(paragraphs[0].text or "")
        rows.append(cells)
    return rows


READERS = {
    "csv": lambda data: read_separated(data, ","),
    "tsv": lambda data: read_separated(data, "\t"),
    "text": read_text,
    "json": read_json,
    "html": read_html,
    "xss": read_xss,
    "ods": read_ods,
    "lo-csv": read_lo_csv,
}

def main(arguments):
    global current_file
    if not arguments or len(arguments) % 2 or any(name not in READERS for name in arguments[::2]):
        raise SystemExit(__doc__)
    tables = []
    for format_name, current_file in zip(arguments[::2], arguments[1::2]):
        with open(current_file, "rb") as file:
            tables.append(READERS[format_name](file.read()))
    sys.stdout.write(json.dumps(tables, ensure_ascii=True))


if __name__ == "__main__":
    main(sys.argv[1:])
