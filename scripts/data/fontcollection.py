#!/usr/bin/python3
"""Test fixture helper: makes a TrueType collection from font files, or describes a font's tables.

  fontcollection.py make OUT.ttc IN.ttf...     writes a collection of the given faces
  fontcollection.py tables FILE [INDEX]        prints JSON: the PostScript name and the SHA-256 of
                                               each table's raw bytes (INDEX picks a collection face)
"""
import hashlib
import json
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection


def make(out, inputs):
    collection = TTCollection()
    collection.fonts = [TTFont(path) for path in inputs]
    collection.save(out)


def tables(path, index):
    font = TTFont(path, fontNumber=index, lazy=True, checkChecksums=2)
    digests = {tag: hashlib.sha256(font.reader[tag]).hexdigest() for tag in font.reader.keys()}
    print(json.dumps({"postscriptName": font["name"].getDebugName(6), "tables": digests}))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3:])
    else:
        tables(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 0)
