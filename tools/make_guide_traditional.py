#!/usr/bin/python3
"""Writes docs/guide/players-guide.zh-TW.md from the simplified guide.

The guide is written in simplified characters (docs/guide/players-guide.zh-CN.md);
its traditional form is made with the same conversion as the program's
texts (Taiwan's words and the corrections of make_text_table.py), so the
messages it quotes read exactly as the program shows them. Its pictures are
the traditional window's (images/*-tw.png). Read the result over before
committing. Run from anywhere:
    /usr/bin/python3 tools/make_guide_traditional.py
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_text_table  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUIDE = os.path.join(ROOT, "docs", "guide")


def main():
    with open(os.path.join(GUIDE, "players-guide.zh-CN.md"), encoding="utf-8") as f:
        simplified = f.read()
    result = subprocess.run(["opencc", "-c", "s2twp.json"], input=simplified.encode("utf-8"),
                            stdout=subprocess.PIPE, check=True)
    text = make_text_table.corrected(result.stdout.decode("utf-8"))
    text = text.replace("-cn.png)", "-tw.png)")
    # The words of Windows' own warning in its Taiwanese edition.
    text = text.replace("“Windows 已保護你的電腦”，按“更多資訊”", "“Windows 已保護您的電腦”，按“其他資訊”")
    # Each guide points to the other.
    text = text.replace("繁體版：[players-guide.zh-TW.md](players-guide.zh-TW.md)",
                        "簡體版：[players-guide.zh-CN.md](players-guide.zh-CN.md)")
    with open(os.path.join(GUIDE, "players-guide.zh-TW.md"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
