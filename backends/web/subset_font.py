#!/usr/bin/env python3
"""Writes a font collection holding only the glyphs the game's texts use.

    subset_font.py --font NotoSansCJK-Regular.ttc --output game.ttc FILE...

Every character of every FILE (scene files, rule tables, game sources, the country table),
written out or as UTF-8 byte escapes, is kept, with printable ASCII and Latin-1 besides, so a text that reaches the screen from any of
them can be drawn. The four regional faces of the collection (Japanese, Korean, Simplified and
Traditional Chinese) are kept in the same order, so a face index means the same face as in the
full collection; their shared glyph tables are stored once.
"""
import argparse
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

FACES = 4


def characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    chars |= {"\u2026", "\u2013", "\u2014", "\u2018", "\u2019", "\u201c", "\u201d", "\u30fb"}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        chars |= set(text)
        # Sources spell some characters as UTF-8 byte escapes ("\xE2\x96\xBC").
        for escaped in re.findall(r"(?:\\x[0-9A-Fa-f]{2})+", text):
            chars |= set(bytes.fromhex(escaped.replace("\\x", "")).decode("utf-8", errors="ignore"))
    return {c for c in chars if c.isprintable() and c != "\ufffd"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--font", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("texts", nargs="+")
    args = parser.parse_args()

    unicodes = sorted(ord(c) for c in characters(args.texts))
    collection = TTCollection(args.font, lazy=True)
    if len(collection.fonts) < FACES:
        sys.exit(f"{args.font}: {len(collection.fonts)} faces, {FACES} expected")
    options = subset.Options()
    options.layout_features = ["*"]  # vertical forms and regional shapes stay
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.desubroutinize = False
    out = TTCollection()
    for index in range(FACES):
        font = TTCollection(args.font).fonts[index]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        out.fonts.append(font)
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    tmp = args.output + ".tmp"
    out.save(tmp, shareTables=True)
    os.replace(tmp, args.output)
    print(f"{args.output}: {len(unicodes)} characters, {os.path.getsize(args.output)} bytes")


if __name__ == "__main__":
    main()
