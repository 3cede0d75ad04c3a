#!/usr/bin/python3
"""Builds the clock's display font: DSEG14 Classic Bold renamed to the face "LCD2".

usage: make_lcd2.py SOURCE.ttf OUTPUT.ttf
The family, full name, PostScript name and typographic family records (name IDs 1, 4, 6, 16)
are set so the font registers under the face name the window asks for.
"""
import sys
from fontTools.ttLib import TTFont

NEW_NAMES = {1: "LCD2", 4: "LCD2", 6: "LCD2", 16: "LCD2"}


def main(source, output):
    font = TTFont(source)
    names = font["name"]
    for record in list(names.names):
        if record.nameID in NEW_NAMES:
            record.string = NEW_NAMES[record.nameID]
    # Records that were absent are added for both common platforms.
    for name_id, text in NEW_NAMES.items():
        if names.getName(name_id, 3, 1, 0x409) is None:
            names.setName(text, name_id, 3, 1, 0x409)
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
