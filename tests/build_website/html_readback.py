#!/usr/bin/env python3
"""Reads the website's pages with Python's HTML parser and prints what it found as JSON.

Usage: html_readback.py WEBSITE_FOLDER PAGE...   (pages relative to the folder)

Per page: the tags left open or closed without being open, the language, the title, the head's
meta tags by name or property, the icons, the resources the page loads from elsewhere than the
site (scripts, style sheets, pictures, frames), the links to files of the site that do not exist,
and ids given twice.
"""
import json
import os
import sys
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Page(HTMLParser):
    def __init__(self, folder, page):
        super().__init__(convert_charrefs=True)
        self.folder, self.page = folder, page
        self.open = []
        self.problems = []
        self.lang = None
        self.title = ""
        self.in_title = False
        self.meta = {}
        self.icons = []
        self.outside = []
        self.missing = []
        self.ids = set()
        self.twice = []

    def local_target(self, url):
        parts = urlsplit(url)
        if parts.scheme or parts.netloc:
            return None
        if not parts.path:
            return None
        return os.path.normpath(os.path.join(os.path.dirname(os.path.join(self.folder, self.page)), unquote(parts.path)))

    def check_link(self, url, loads):
        parts = urlsplit(url)
        if parts.scheme in ("http", "https") or parts.netloc:
            if loads:
                self.outside.append(url)
            return
        if parts.scheme:
            return
        target = self.local_target(url)
        if target and not os.path.exists(target):
            self.missing.append(url)

    def handle_starttag(self, tag, attrs):
        self.start(tag, dict(attrs), closes=False)

    def handle_startendtag(self, tag, attrs):
        self.start(tag, dict(attrs), closes=True)

    def start(self, tag, attrs, closes):
        if tag == "html":
            self.lang = attrs.get("lang")
        if tag == "title" and not self.open_in_svg():
            self.in_title = True
        if tag == "meta" and ("name" in attrs or "property" in attrs):
            self.meta[attrs.get("name") or attrs.get("property")] = attrs.get("content")
        if tag == "link":
            rel = attrs.get("rel", "")
            if rel == "icon":
                self.icons.append([attrs.get("href"), attrs.get("type")])
            self.check_link(attrs.get("href", ""), loads=rel in ("stylesheet", "icon", "preload", "manifest"))
        if tag in ("script", "img", "iframe", "source", "image", "use") and "src" in attrs:
            self.check_link(attrs["src"], loads=True)
        if tag == "a" and "href" in attrs:
            self.check_link(attrs["href"], loads=False)
        if "id" in attrs:
            if attrs["id"] in self.ids:
                self.twice.append(attrs["id"])
            self.ids.add(attrs["id"])
        if tag not in VOID and not closes:
            self.open.append(tag)

    def open_in_svg(self):
        return "svg" in self.open

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        if tag in VOID:
            return
        if not self.open or self.open[-1] != tag:
            self.problems.append("</%s> ohne offenes <%s> (offen: %s)" % (tag, tag, "/".join(self.open[-3:])))
            if tag in self.open:
                while self.open and self.open[-1] != tag:
                    self.open.pop()
                self.open.pop()
            return
        self.open.pop()

    def handle_data(self, data):
        if self.in_title:
            self.title += data


def read(folder, page):
    parser = Page(folder, page)
    with open(os.path.join(folder, page), encoding="utf-8") as handle:
        parser.feed(handle.read())
    parser.close()
    if parser.open:
        parser.problems.append("offen geblieben: " + "/".join(parser.open))
    return {
        "problems": parser.problems,
        "lang": parser.lang,
        "title": parser.title,
        "meta": parser.meta,
        "icons": parser.icons,
        "outside": parser.outside,
        "missing": sorted(set(parser.missing)),
        "ids_twice": parser.twice,
    }


def main(folder, pages):
    json.dump({page: read(folder, page) for page in pages}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
