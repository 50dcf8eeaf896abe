#!/usr/bin/python3
"""Adds the traditional form of every new Chinese text in src/ to
src/support/text_table.cpp.

Every string literal under src/ that holds a Han character is a text of ours,
written in simplified characters. Its traditional form is made once, here,
with OpenCC's s2tw conversion (characters only: the wording stays ours), and
committed, so the program needs no converter when it runs. Lines already in
the table are kept exactly as they are, so a form corrected by hand stays
corrected; only literals the table lacks are converted and added, and texts
no longer in the sources are dropped. Literals
that are names rather than texts (face names, alias tables) belong in the
table's second list, which keeps them as they are; move them there by hand.

OpenCC converts character by character where it knows no phrase, so read the
new lines over for the usual one-to-many slips (制/製, 干/乾/幹, 发/髮, 面/麵,
只/隻, 台/臺/颱, 复/復/複, 里/裡, 后/後, 余/餘, 准/準, 系/係/繫) before committing.

Needs only the standard library and the `opencc` command. Run from anywhere:
    /usr/bin/python3 tools/make_text_table.py
The test TextTable.EveryTextHasATraditionalForm fails until this has been run
for a new text.
"""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = os.path.join(ROOT, "src")
TABLE = os.path.join(ROOT, "src", "support", "text_table.cpp")
HAN = re.compile("[\u3400-\u9fff\uf900-\ufaff]")

TEXTS_BEGIN = "const TextPair kTraditionalTexts[] = {"
KEPT_BEGIN = "const char* const kKeptAsIs[] = {"
LIST_END = "};"

ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\", "'": "'", "0": "\0", "?": "?"}


def string_literals(text):
    """The string literals of a C++ source, adjacent ones joined, escapes resolved.

    Mirrors the scanner of tests/support/text_table_test.cpp.
    """
    out = []
    i, n = 0, len(text)
    pending = None  # a literal that the next adjacent one continues
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
            continue
        if text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
            continue
        if c == "'":
            i += 1
            while i < n and text[i] != "'":
                i += 2 if text[i] == "\\" else 1
            i += 1
            continue
        if c == '"':
            i += 1
            value = []
            while i < n and text[i] != '"':
                if text[i] == "\\" and i + 1 < n:
                    value.append(ESCAPES.get(text[i + 1], text[i + 1]))
                    i += 2
                else:
                    value.append(text[i])
                    i += 1
            i += 1
            pending = (pending or "") + "".join(value)
            continue
        if c.isspace():
            i += 1
            continue
        if pending is not None:
            out.append(pending)
            pending = None
        i += 1
    if pending is not None:
        out.append(pending)
    return out


def source_texts():
    texts = set()
    for folder, _, files in os.walk(SOURCES):
        for name in files:
            path = os.path.join(folder, name)
            if not name.endswith((".cpp", ".h")) or os.path.samefile(path, TABLE):
                continue
            with open(path, encoding="utf-8") as f:
                for literal in string_literals(f.read()):
                    if HAN.search(literal):
                        texts.add(literal)
    return texts


def quoted(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\t":
            out.append("\\t")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def read_table():
    """The table's lines: (prologue, text pairs, kept names, epilogue)."""
    with open(TABLE, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = lines.index(TEXTS_BEGIN)
    end = lines.index(LIST_END, start)
    kept_start = lines.index(KEPT_BEGIN, end)
    kept_end = lines.index(LIST_END, kept_start)
    pairs = {}
    for line in lines[start + 1:end]:
        literals = string_literals(line)
        if len(literals) != 2:
            sys.exit("table line not understood: " + line)
        pairs[literals[0]] = literals[1]
    kept = set()
    for line in lines[kept_start + 1:kept_end]:
        kept.update(string_literals(line))
    return lines[:start + 1], pairs, kept, lines[kept_end:], lines[end:kept_start + 1]


def to_traditional(texts):
    """s2tw of each text, one call for all (texts hold no line breaks once escaped)."""
    if not texts:
        return []
    joined = "\n".join(quoted(t) for t in texts) + "\n"
    result = subprocess.run(["opencc", "-c", "s2tw.json"], input=joined.encode("utf-8"),
                            stdout=subprocess.PIPE, check=True)
    lines = result.stdout.decode("utf-8").rstrip("\n").split("\n")
    if len(lines) != len(texts):
        sys.exit("opencc changed the number of lines")
    return [string_literals(line)[0] for line in lines]


def main():
    prologue, pairs, kept, epilogue, middle = read_table()
    texts = source_texts()
    for stale in sorted(set(pairs) - texts):
        del pairs[stale]
        print("removed (no longer in the sources): " + quoted(stale))
    new = sorted(t for t in texts if t not in pairs and t not in kept)
    for text, traditional in zip(new, to_traditional(new)):
        pairs[text] = traditional
        print("added: " + quoted(text) + " -> " + quoted(traditional))
    body = ["    {" + quoted(s) + ", " + quoted(pairs[s]) + "}," for s in sorted(pairs)]
    kept_body = ["    " + quoted(k) + "," for k in sorted(kept)]
    with open(TABLE, "w", encoding="utf-8") as f:
        f.write("\n".join(prologue + body + middle + kept_body + epilogue))
    if not new:
        print("every text already has its traditional form")


if __name__ == "__main__":
    main()
