#!/usr/bin/python3
"""Writes the two built-in character lists, resources/chars_traditional.txt and
resources/chars_simplified.txt.

Each list is the UTF-16LE byte-order mark followed by exactly 13824 UTF-16
code units, one per glyph position of the game's font, with no line breaks.
The game's glyph order is the Big5 code table: lead bytes 0xA1..0xF9, for each
the trail bytes 0x40..0x7F then 0xA0..0xFF, leaving out the user-defined block
0xC6A0..0xC8FF. The traditional list holds what the cp950 codec gives for each
code; the simplified list is that list run through OpenCC's t2s conversion one
position at a time, with mainland quotation marks.

Needs only the standard library and the `opencc` command. Run from anywhere:
    /usr/bin/python3 tools/make_char_lists.py
"""

import os
import subprocess
import sys
import tempfile

POSITIONS = 13824
PLACEHOLDER = "?"
IDEOGRAPHIC_SPACE = "\u3000"
# The glyph rows after the symbols (0xA3C0..0xA3FF) are empty in the game's font.
EMPTY_ROW_POSITIONS = range(416, 480)
# The game's font ends with two Han characters where Big5 has box drawing.
LAST_TWO = ("\u5803", "\u5586")
# Taiwanese corner brackets become mainland curly quotes in the simplified list.
QUOTE_POSITIONS = {53: "\u201c", 54: "\u201d"}
USER_DEFINED = range(0xC6A0, 0xC900)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_TRADITIONAL = os.path.join(ROOT, "resources", "chars_traditional.txt")
OUT_SIMPLIFIED = os.path.join(ROOT, "resources", "chars_simplified.txt")


def big5_codes():
    """The Big5 codes of the glyph positions, in position order."""
    for lead in range(0xA1, 0xFA):
        for trail in list(range(0x40, 0x80)) + list(range(0xA0, 0x100)):
            code = lead << 8 | trail
            if code not in USER_DEFINED:
                yield code


def single_bmp(text):
    """`text` when it is exactly one character of the Basic Multilingual Plane, else None."""
    if len(text) == 1 and ord(text) <= 0xFFFF and not 0xD800 <= ord(text) <= 0xDFFF:
        return text
    return None


def character_of(code):
    try:
        text = bytes([code >> 8, code & 0xFF]).decode("cp950")
    except UnicodeDecodeError:
        return PLACEHOLDER
    return single_bmp(text) or PLACEHOLDER


def traditional_list():
    chars = [character_of(code) for code in big5_codes()]
    if len(chars) != POSITIONS:
        sys.exit(f"make_char_lists: {len(chars)} positions instead of {POSITIONS}")
    for i in EMPTY_ROW_POSITIONS:
        chars[i] = IDEOGRAPHIC_SPACE
    chars[-2:] = LAST_TWO
    return chars


def to_simplified(chars):
    """Converts each position on its own with one run of opencc: one character
    a line, so that no phrase spans two positions."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "traditional.txt")
        dst = os.path.join(tmp, "simplified.txt")
        with open(src, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(chars) + "\n")
        subprocess.run(["opencc", "-c", "t2s.json", "-i", src, "-o", dst], check=True)
        with open(dst, encoding="utf-8", newline="\n") as f:
            lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) != len(chars):
        sys.exit(f"make_char_lists: opencc gave {len(lines)} lines for {len(chars)} positions")
    simplified = [single_bmp(out) or trad for trad, out in zip(chars, lines)]
    for i, quote in QUOTE_POSITIONS.items():
        simplified[i] = quote
    return simplified


def write_list(path, chars):
    data = b"\xff\xfe" + "".join(chars).encode("utf-16-le")
    if len(data) != 2 + 2 * POSITIONS or any(c in "\r\n" for c in chars):
        sys.exit(f"make_char_lists: {path} would not be a valid list")
    with open(path, "wb") as f:
        f.write(data)


def main():
    traditional = traditional_list()
    simplified = to_simplified(traditional)
    write_list(OUT_TRADITIONAL, traditional)
    write_list(OUT_SIMPLIFIED, simplified)
    differing = sum(1 for a, b in zip(traditional, simplified) if a != b)
    print(f"positions that differ between the lists: {differing}")


if __name__ == "__main__":
    main()
