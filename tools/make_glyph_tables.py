#!/usr/bin/python3
"""Writes two tables of the built-in character lists, from Unicode's own data:

src/font/drawing/internal/centred_punctuation_table.inc
    The full-width punctuation marks of the lists that Taiwan writes in the
    middle of the character's square: the marks that end a clause or a
    sentence (Terminal_Punctuation), full-width (East_Asian_Width W or F),
    not a small or vertical presentation form (decomposition none or
    <wide>), and not the full stop that also writes decimals and
    abbreviations (Sentence_Break ATerm: U+FF0E stays on the baseline).

src/font/drawing/internal/glyph_equivalent_table.inc
    For characters of the lists that a face may lack, the code points that
    draw the same character from the same face, tried in this order:
    - its canonical decomposition when that is one character (the CJK
      compatibility ideographs: U+FA0C -> U+5140, U+FA0D -> U+55C0);
    - the code point that another common Big5 <-> Unicode mapping (Python's
      big5 and big5hkscs codecs) gives its Big5 code, where the game's code
      page (cp950) gives the list's character; left out where that code point
      is itself another character of a list, which would then be drawn twice;
    - its compatibility decomposition when that is the same mark in another
      width (<wide>, <narrow>: U+FFE3 -> U+00AF);
    - a look-alike of the same Big5 row, from LOOK_ALIKES below, last: for a
      face that has nothing above.
    A row whose list character is full-width and whose stand-in is not is
    placed like a full-width mark: centred in the cell. Spaces draw nothing
    and have no rows.

Python's unicodedata has no Terminal_Punctuation or Sentence_Break, so those
two come from Debian's perl (Unicode::UCD); the script refuses to run when
the two disagree on the Unicode version.

Needs the standard library and /usr/bin/perl. Run from anywhere:
    /usr/bin/python3 tools/make_glyph_tables.py
The tests GlyphEquivalents.* and CentredPunctuation.* check the tables
against the lists.
"""

import os
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LISTS = {
    "traditional": os.path.join(ROOT, "resources", "chars_traditional.txt"),
    "simplified": os.path.join(ROOT, "resources", "chars_simplified.txt"),
}
OUT_DIR = os.path.join(ROOT, "src", "font", "drawing", "internal")
OUT_PUNCTUATION = os.path.join(OUT_DIR, "centred_punctuation_table.inc")
OUT_EQUIVALENTS = os.path.join(OUT_DIR, "glyph_equivalent_table.inc")

# The game's glyph order (as tools/make_char_lists.py writes it): lead bytes
# 0xA1..0xF9, trail bytes 0x40..0x7F then 0xA0..0xFF, without the
# user-defined block 0xC6A0..0xC8FF.
USER_DEFINED = range(0xC6A0, 0xC900)

# Where nothing else serves: (Big5 code, list character, look-alike of the
# same Big5 row). Big5's own chart draws A1C5 as a low line, as A1C4 is, and
# A145 as a middle dot, as A150 is (faces made for the mainland often have
# neither U+2027 nor U+2022, but all have U+00B7).
LOOK_ALIKES = [
    (0xA145, 0x2027, 0x00B7),
    (0xA1C5, 0x02CD, 0xFF3F),
]

OTHER_BIG5_CODECS = ("big5", "big5hkscs")
WIDE = ("W", "F")


def big5_codes():
    for lead in range(0xA1, 0xFA):
        for trail in list(range(0x40, 0x80)) + list(range(0xA0, 0x100)):
            code = lead << 8 | trail
            if code not in USER_DEFINED:
                yield code


def read_list(path):
    data = open(path, "rb").read()
    if data[:2] != b"\xff\xfe":
        sys.exit(f"make_glyph_tables: {path} is not a list")
    return [chr(int.from_bytes(data[i : i + 2], "little")) for i in range(2, len(data) - 1, 2)]


def perl_properties(chars):
    """{character: (Terminal_Punctuation, Sentence_Break)} from perl's Unicode::UCD."""
    script = (
        "use Unicode::UCD qw(charprop); print Unicode::UCD::UnicodeVersion(), qq(\\n);"
        "while (<STDIN>) { chomp; my $c = hex $_;"
        " print join(qq(\\t), $_, charprop($c, 'Term'), charprop($c, 'SB')), qq(\\n) }"
    )
    text = "".join(f"{ord(c):04X}\n" for c in chars)
    out = subprocess.run(
        ["/usr/bin/perl", "-e", script], input=text, capture_output=True, text=True, check=True
    ).stdout.split("\n")
    if out[0] != unicodedata.unidata_version:
        sys.exit(
            f"make_glyph_tables: perl has Unicode {out[0]}, python {unicodedata.unidata_version}"
        )
    props = {}
    for line in out[1:]:
        if line:
            code, term, sb = line.split("\t")
            props[chr(int(code, 16))] = (term == "Yes", sb)
    return props


def centred_punctuation(chars):
    candidates = sorted(
        c
        for c in set(chars)
        if unicodedata.category(c).startswith("P") and unicodedata.east_asian_width(c) in WIDE
    )
    props = perl_properties(candidates)
    marks = []
    for c in candidates:
        terminal, sentence_break = props[c]
        decomposition = unicodedata.decomposition(c)
        if not terminal or sentence_break == "ATerm":
            continue
        if decomposition and not decomposition.startswith("<wide>"):
            continue
        marks.append(c)
    return marks


def single(decomposition):
    """The one code point of a decomposition without its tag, else None."""
    parts = [p for p in decomposition.split() if not p.startswith("<")]
    return chr(int(parts[0], 16)) if len(parts) == 1 else None


def equivalents(lists):
    codes = list(big5_codes())
    traditional = lists["traditional"]
    in_lists = set(traditional) | set(lists["simplified"])
    big5_of = {}  # each character's first position's Big5 code
    for name in ("traditional", "simplified"):
        for position, c in enumerate(lists[name]):
            big5_of.setdefault(c, codes[position])
    rows = []  # (list character, stand-in, reason)
    for c in sorted(in_lists):
        decomposition = unicodedata.decomposition(c)
        if decomposition and not decomposition.startswith("<") and single(decomposition):
            rows.append((c, single(decomposition), "Canonical"))
    for position, c in enumerate(traditional):
        code = codes[position]
        raw = bytes([code >> 8, code & 0xFF])
        try:
            if raw.decode("cp950") != c:
                continue  # a position the game fills otherwise
        except UnicodeDecodeError:
            continue
        for codec in OTHER_BIG5_CODECS:
            try:
                other = raw.decode(codec)
            except UnicodeDecodeError:
                continue
            if len(other) == 1 and other != c and other not in in_lists:
                rows.append((c, other, "OtherBig5Mapping"))
    for c in sorted(in_lists):
        decomposition = unicodedata.decomposition(c)
        if decomposition.startswith(("<wide>", "<narrow>")) and single(decomposition):
            rows.append((c, single(decomposition), "Compatibility"))
    for code, listed, look_alike in LOOK_ALIKES:
        listed, look_alike = chr(listed), chr(look_alike)
        if big5_of.get(listed) != code:
            sys.exit(f"make_glyph_tables: U+{ord(listed):04X} is not at Big5 {code:04X}")
        if look_alike in in_lists and big5_of[look_alike] >> 8 != code >> 8:
            sys.exit(f"make_glyph_tables: U+{ord(look_alike):04X} is not of Big5 row {code >> 8:X}")
        rows.append((listed, look_alike, "LookAlike"))
    order = {"Canonical": 0, "OtherBig5Mapping": 1, "Compatibility": 2, "LookAlike": 3}
    unique = {}
    for c, stand_in, reason in rows:
        # A space draws nothing: the ideographic space needs no stand-in.
        if unicodedata.category(stand_in) != "Zs":
            unique.setdefault((c, stand_in), reason)
    table = sorted(unique.items(), key=lambda item: (item[0][0], order[item[1]]))
    return [(big5_of[c], c, s, reason) for (c, s), reason in table]


def name(c):
    return unicodedata.name(c, f"U+{ord(c):04X}").lower()


def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    lists = {key: read_list(path) for key, path in LISTS.items()}
    header = "// Generated by tools/make_glyph_tables.py from the built-in lists; do not edit."
    marks = centred_punctuation(lists["traditional"] + lists["simplified"])
    write(
        OUT_PUNCTUATION,
        [header, "// The full-width marks centred in their cells, by code point."]
        + [f"0x{ord(c):04X},  // {c} {name(c)}" for c in marks],
    )
    rows = equivalents(lists)
    lines = [
        header,
        "// {Big5 code, list character, stand-in of the same face, reason, placed full-width},",
        "// by list character, each character's rows in the order they are tried.",
    ]
    for code, c, stand_in, reason in rows:
        full_width = (
            unicodedata.east_asian_width(c) in WIDE
            and unicodedata.east_asian_width(stand_in) not in WIDE
        )
        lines.append(
            f"{{0x{code:04X}, 0x{ord(c):04X}, 0x{ord(stand_in):04X}, "
            f"EquivalentReason::{reason}, {'true' if full_width else 'false'}}},"
            f"  // {name(c)} -> {name(stand_in)}"
        )
    write(OUT_EQUIVALENTS, lines)
    print(f"{len(marks)} centred marks, {len(rows)} equivalents")


if __name__ == "__main__":
    main()
