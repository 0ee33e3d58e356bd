#!/usr/bin/env python3
"""Reads an Atom feed with a real feed reader (feedparser) and prints what it saw as JSON.

Usage: feed_readback.py FEED.xml
Exit status 3 when feedparser is missing.
"""
import json
import sys

try:
    import feedparser
except ImportError:
    print("feedparser fehlt (python3-feedparser)", file=sys.stderr)
    sys.exit(3)


def main(path):
    with open(path, "rb") as handle:
        parsed = feedparser.parse(handle.read())
    feed = parsed.feed
    result = {
        "bozo": bool(parsed.bozo),
        "bozo_exception": str(parsed.get("bozo_exception", "")),
        "version": parsed.version,
        "title": feed.get("title"),
        "id": feed.get("id"),
        "updated": feed.get("updated"),
        "links": [[link.get("rel"), link.get("type"), link.get("href")] for link in feed.get("links", [])],
        "entries": [],
    }
    for entry in parsed.entries:
        result["entries"].append({
            "id": entry.get("id"),
            "title": entry.get("title"),
            "link": entry.get("link"),
            "links": [[link.get("rel"), link.get("type"), link.get("href")] for link in entry.get("links", [])],
            "updated": entry.get("updated"),
            "updated_parsed": list(entry.updated_parsed[:6]) if entry.get("updated_parsed") else None,
            "published": entry.get("published"),
            "summary": entry.get("summary"),
        })
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
