#!/usr/bin/python3
"""Writes the traditional form of every Chinese text in src/ into
src/support/text_table.cpp.

Every string literal under src/ that holds a Han character is a text of ours,
written in simplified characters. Its traditional form is made here, in
Taiwan's words: OpenCC's s2twp conversion (phrases as well as characters:
文件夹 becomes 資料夾, 默认 預設, 字节 位元組, 保存 儲存, 程序 程式, 线程 執行緒,
字体 字型), then the corrections below, for the places where the conversion
is wrong for this program. The table is committed, so the program needs no
converter when it runs.

The whole table is made anew on every run from the sources and CORRECTIONS,
so it is the same whoever runs it: after a merge, take either side of a
conflict in text_table.cpp and run this again. A form that reads wrong is
mended by a line in CORRECTIONS, never by editing the table. Literals that
are names rather than texts (face names, alias tables) belong in the table's
second list, which keeps them as they are; move them there by hand.

Read the changed lines over before committing (git diff): OpenCC knows no
context, so look for one-to-many slips (制/製, 干/乾/幹, 发/髮, 面/麵, 只/隻,
台/臺/颱, 复/復/複, 里/裡, 后/後, 余/餘, 准/準, 系/係/繫) and for mainland
phrases it maps to the wrong Taiwanese word.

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

# (pattern, replacement) applied in order to every converted text.
CORRECTIONS = [
    # The punctuation setting's caption: Taiwan centres a mark with 置中.
    (r"標點居中", "標點置中"),
    # The game's font entry is a 字庫; s2twp reads 字库 as a font file.
    (r"字型檔(?![案名])", "字庫"),
    # A pixel is 像素 in Taiwan too; 图像 is 影像, not 影象.
    (r"畫素", "像素"),
    (r"預覽影象素", "預覽圖像素"),
    (r"影象", "影像"),
    (r"示例", "範例"),
    (r"格里", "格裡"),
    (r"制作", "製作"),
    # s2twp reads 字体制作 as 字 + 体制 + 作.
    (r"字體製作", "字型製作"),
    (r"窗口", "視窗"),
    (r"一箇", "一個"),
    (r"宕機", "當機"),
    (r"隻讀", "唯讀"),
    (r"錯誤程式碼", "錯誤代碼"),
    (r"許可權", "權限"),
    (r"臨時(檔案|資料夾)", r"暫存\1"),
    # A person's name in the sample sentence: 岳, not 嶽 (mountain).
    (r"甄嶽", "甄岳"),
    # A read-only medium is 唯讀 in Taiwan.
    (r"只讀掛載", "唯讀掛載"),
    # Mainland words s2twp leaves where a phrase of its own does not cover
    # them: a file is 檔案 and a folder 資料夾 in every compound.
    (r"文件夾", "資料夾"),
    (r"文件", "檔案"),
    (r"字體", "字型"),
    (r"運行", "執行"),
    (r"程序", "程式"),
    # The names a Taiwanese Windows gives: the player looks for these items.
    (r"命令提示符", "命令提示字元"),
    (r"(?<!系統)管理員", "系統管理員"),
    (r"身份", "身分"),
    (r"開始選單", "「開始」功能表"),
    # Windows' security settings as a Taiwanese Windows names them.
    (r"Windows 安全中心", "Windows 安全性"),
    (r"病毒和威脅防護", "病毒與威脅防護"),
    (r"受控制資料夾訪問", "受控制資料夾存取"),
    (r"允許應用透過", "允許應用程式通過"),
    # Quotation marks in Taiwan: 「」, and 『』 inside them.
    (r"“", "「"),
    (r"”", "」"),
    (r"‘", "『"),
    (r"’", "』"),
]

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


def corrected(text):
    for pattern, replacement in CORRECTIONS:
        text = re.sub(pattern, replacement, text)
    return text


def to_traditional(texts):
    """s2twp and CORRECTIONS of each text, one opencc call for all (texts hold
    no line breaks once escaped)."""
    if not texts:
        return []
    joined = "\n".join(quoted(t) for t in texts) + "\n"
    result = subprocess.run(["opencc", "-c", "s2twp.json"], input=joined.encode("utf-8"),
                            stdout=subprocess.PIPE, check=True)
    lines = result.stdout.decode("utf-8").rstrip("\n").split("\n")
    if len(lines) != len(texts):
        sys.exit("opencc changed the number of lines")
    return [corrected(string_literals(line)[0]) for line in lines]


def main():
    prologue, old_pairs, kept, epilogue, middle = read_table()
    texts = sorted(t for t in source_texts() if t not in kept)
    pairs = dict(zip(texts, to_traditional(texts)))
    for stale in sorted(set(old_pairs) - set(pairs)):
        print("removed (no longer in the sources, or kept as a name): " + quoted(stale))
    for text in texts:
        if old_pairs.get(text) != pairs[text]:
            verb = "added" if text not in old_pairs else "changed"
            print(verb + ": " + quoted(text) + " -> " + quoted(pairs[text]))
    body = ["    {" + quoted(s) + ", " + quoted(pairs[s]) + "}," for s in texts]
    kept_body = ["    " + quoted(k) + "," for k in sorted(kept)]
    with open(TABLE, "w", encoding="utf-8") as f:
        f.write("\n".join(prologue + body + middle + kept_body + epilogue))


if __name__ == "__main__":
    main()
