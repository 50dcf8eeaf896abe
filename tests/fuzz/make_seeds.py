#!/usr/bin/python3
"""Writes starting inputs for the fuzz targets: well-formed containers, piece
tables and archive indexes in both byte orders, so that the fuzzer begins
from the shapes the readers are made for and mutates from there.

    /usr/bin/python3 tests/fuzz/make_seeds.py OUT_DIR

makes OUT_DIR/<target>/ for container_fuzz, index_fuzz, journal_fuzz,
piece_fuzz, texture_decode_fuzz, replace_fuzz, pack_fuzz and recipe_fuzz.
Standard library only.
"""

import os
import struct
import sys
import zlib

MAGIC = 0x0031707A
DATA_START = 2048
ALIGN = 128
TEXT = ("字体 glyph sheet " * 200).encode("utf-8")


def u32(v, big):
    return struct.pack(">I" if big else "<I", v)


def u64(v, big):
    return struct.pack(">Q" if big else "<Q", v)


def container(data, big=False, block_size=0x40000, stored=()):
    """A container of `data`; blocks whose number is in `stored` are kept raw."""
    blocks = [data[i:i + block_size] for i in range(0, len(data), block_size)]
    table, body = [], b""
    for n, block in enumerate(blocks):
        if n in stored:
            table.append(len(block))
            body += block
            continue
        stream = zlib.compress(block)
        table.append(len(stream) + 4)
        piece = u32(len(stream), big) + stream
        body += piece + b"\0" * (-len(piece) % ALIGN)
    head = u32(MAGIC, big) + u32(len(data), big) + u32(block_size, big) + u32(len(blocks), big)
    head += b"".join(u32(t, big) for t in table)
    return head + b"\0" * (DATA_START - len(head)) + body


def piece_table(pieces, big=False):
    offset = 4 + 8 * len(pieces)
    table = u32(len(pieces), big)
    for p in pieces:
        table += u32(offset, big) + u32(len(p), big)
        offset += len(p)
    return table + b"".join(pieces)


def container_seeds():
    little = container(TEXT[:3000])
    return {
        "little_endian": b"\x00" + little,
        "big_endian": b"\x01" + container(TEXT[:3000], big=True),
        "small_blocks": b"\x00" + container(TEXT[:1500], block_size=512),
        "stored_block": b"\x00" + container(TEXT[:1200], block_size=512, stored={1}),
        "piece_table": b"\x00" + piece_table([container(TEXT[:100]), b"", container(TEXT[:300])]),
        "two_block_round_trip": b"\x1e" + TEXT[:200],
        "empty_container": b"\x00" + container(b""),
    }


def index(records, big=False):
    """An index image; records are (offset, size, stored size, opaque)."""
    body = b"".join(u64(o, big) + u64(s, big) + u64(t, big) + u64(x, big) for o, s, t, x in records)
    return b"TYPEKILN-FUZZ-INDEX-HEADER-32B.." + body


def packages(counts, font_offset=1000, font_size=64):
    """Records for packages of the given sizes, entry 1050 at font_offset."""
    records, n = [], 0
    for count in counts:
        for i in range(count):
            offset = 0 if i == 0 else (n * 13) % 4000 + 1
            size = 16 + n % 48
            if n == 1050:
                offset, size = font_offset, font_size
            records.append((offset, size, size, n))
            n += 1
    return records


def index_seeds():
    return {
        "header_only": index([]),
        "one_package": index(packages([1100])),
        "three_packages": index(packages([1000, 40, 500])),
        "three_packages_big_endian": index(packages([1000, 40, 500]), big=True),
        "missing_package_file": index(packages([1000, 10, 10, 10, 100])),
        "offset_past_4gib": index(packages([1060], font_offset=1 << 32)),
        "eight_packages": index([(0, 1, 1, 0)] * 8),
        "trailing_bytes": index(packages([3]))[:-15],
    }


BUNDLE_MAGIC = 0x47315447


def nibbles(v, big):
    return ((v >> 4) | (v << 4)) & 0xFF if big else v


def record(code, wlog, hlog, levels, big, long_header=False, seed=1):
    """A texture record whose data are as long as its levels declare."""
    w, h = 1 << wlog, 1 << hlog
    if code in (0, 1):
        size = w * h * 4
    else:
        size = sum((w >> k) * (h >> k) for k in range(max(levels, 1)))
        if code in (6, 0x59):
            size //= 2
    head = bytes([nibbles(levels << 4 | 3, big), code, nibbles(hlog << 4 | wlog, big)])
    head += bytes([seed, 2, 3, 4, 5])
    if long_header:
        head += u32(12, big) + bytes(8)
    data = bytes((seed * 37 + i * 11) & 0xFF for i in range(size))
    if not long_header and len(data) >= 4 and data[:4] == u32(12, big):
        data = bytes([data[0] ^ 0xFF]) + data[1:]
    return head + data


def bundle(records, big, trailer=8):
    n = len(records)
    head = u32(BUNDLE_MAGIC, big) + u32(0x101, big) + u32(0, big) + u32(1, big) + u32(n, big)
    head += u32(0, big) * 2 + b"".join(u32(0x10000 + i, big) for i in range(n))
    table_at = len(head)
    body, offsets = b"", []
    at = table_at + 4 * n
    for r in records:
        pad = -at % 16
        body += b"\0" * pad
        at += pad
        offsets.append(at - table_at)
        body += r
        at += len(r)
    out = head + b"".join(u32(o, big) for o in offsets) + body + b"\x77" * trailer
    return out[:8] + u32(len(out), big) + out[12:]


def font_piece(big):
    first = bundle([record(0x59, 2, 2, 1, big, seed=1), record(8, 3, 3, 2, big, True, 2),
                    record(0, 2, 1, 1, big, seed=3)], big)
    second = bundle([record(7, 4, 2, 1, big, seed=4), record(8, 4, 4, 0, big, seed=5)], big, 4)
    return b"\xee" * 16 + first + b"\xee" * 8 + second + b"\xee" * 12


def piece_seeds(prefix=b""):
    return {
        "little_endian": b"\x00" + prefix + font_piece(False),
        "big_endian": b"\x01" + prefix + font_piece(True),
        "no_bundle": b"\x00" + prefix + bytes(range(64)),
    }


def journal(index_name, image, packages, new_crc=0x12345678):
    """A rewrite journal; packages are (number, file, original, tail, final, extents),
    extents (offset, bytes)."""
    def text(t):
        return struct.pack("<Q", len(t)) + t

    payload = text(index_name) + struct.pack("<Q", len(image)) + image
    payload += struct.pack("<QII", len(image), new_crc, len(packages))
    for number, name, original, tail, final, extents in packages:
        payload += struct.pack("<I", number) + text(name)
        payload += struct.pack("<QQQI", original, tail, final, len(extents))
        for offset, data in extents:
            payload += struct.pack("<QQ", offset, len(data)) + data
    crc = zlib.crc32(payload) & 0xFFFFFFFF
    return b"TKJOURN2" + struct.pack("<Q", len(payload)) + payload + struct.pack("<I", crc)


def journal_seeds():
    image = index(packages([3, 2]))
    return {
        "no_packages": journal(b"DATA0.TRW", image, []),
        "one_package": journal(b"DATA0.TRW", image,
                               [(0, b"DATA1.TRW", 200, 64, 300, [(70, b"x" * 10), (100, TEXT[:50])])]),
        "two_packages": journal(b"GAME0.TRW", image,
                                [(0, b"GAME1.TRW", 100, 100, 180, []),
                                 (1, b"GAME2.TRW", 5000, 4096, 4200, [(4096, TEXT[:904])])]),
        "lower_case_index": journal(b"data0.trw", image, [(2, b"data3.TRW", 16, 0, 32, [])]),
    }


def pack_member(kind, name, data, number=0):
    stream = zlib.compress(data)
    return (struct.pack("<BBHIII", kind, 0, len(name), number, len(data), len(stream)) +
            name + stream)


def sheet_record(big, fill):
    """A DXT1 glyph sheet's record, 2048 x 256, one level: an 8-byte header."""
    head = bytes([nibbles(0x10, big), 6, nibbles(0x8B, big), 0]) + b"\0" * 4
    return head + bytes([fill]) * (2048 * 256 // 2)


def font_pack(big, members):
    body = (b"TKPACK\r\n" + struct.pack("<HBBQII", 1, 1 if big else 0, 0, 123456, 0xCAFEF00D,
                                          len(members)) + b"".join(members))
    # The first byte asks the target to make the checksum good after mutating.
    return b"\x01" + body + struct.pack("<I", zlib.crc32(body))


def pack_seeds():
    notices = [pack_member(6, b"face.txt", "AR PL UKai TW".encode()),
               pack_member(3, b"copyright.txt", b"(c) The Authors"),
               pack_member(4, b"licence.txt", "自由分享".encode()),
               pack_member(5, b"licence-url.txt", b"https://example.org/licence")]
    return {
        "one_texture": font_pack(False, [pack_member(1, b"texture_1.bin", sheet_record(False, 0x55), 1)]),
        "big_endian_with_notices": font_pack(True, [
            pack_member(1, b"texture_3.bin", sheet_record(True, 0xA0), 3)] + notices),
        "two_textures_and_recipe": font_pack(False, [
            pack_member(1, b"texture_1.bin", sheet_record(False, 0), 1),
            pack_member(1, b"texture_27.bin", sheet_record(False, 0xFF), 27),
            pack_member(2, b"recipe.json", '{"face": "楷體"}'.encode())] + notices),
    }


def recipe_seeds():
    """Recipes as the program writes them: a face with its file, one known by family alone."""
    digest = '"' + "0123456789abcdef" * 4 + '"'

    def recipe(face, standin):
        return ('{\n  "format": 1,\n  "toolVersion": "1.0.0",\n  "face": %s,\n'
                '  "fitting": {"size": 30, "offset": -1, "placement": "centre", "bold": false,'
                ' "levels": 17, "punctuation": "as-drawn", "hinting": "auto", %s},\n'
                '  "charset": "traditional", "charListSha256": %s,\n'
                '  "originalFontEntrySha256": %s, "fontEntrySha256": %s\n}\n'
                % (face, standin, digest, digest, digest)).encode("utf-8")

    with_file = ('{"family": "AR PL UKai TW", "file": "ukai.ttc", "fileSize": 17151049,'
                 ' "fileSha256": %s, "index": 2, "chosenAs": "family"}' % digest)
    by_family = ('{"family": "\u6977\u4f53", "file": null, "fileSize": null,'
                 ' "fileSha256": null, "index": 0, "chosenAs": "family"}')
    return {
        "with_file": recipe(with_file, '"standIn": true, "standInFamily": null'),
        "by_family": recipe(by_family, '"standIn": false, "standInFamily": null'),
    }


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    targets = (
        ("container_fuzz", container_seeds()),
        ("index_fuzz", index_seeds()),
        ("journal_fuzz", journal_seeds()),
        ("piece_fuzz", piece_seeds()),
        # Two bytes name a record offset: 16 is the first bundle's magic.
        ("texture_decode_fuzz", piece_seeds(b"\x10\x00")),
        ("replace_fuzz", piece_seeds()),
        ("pack_fuzz", pack_seeds()),
        ("recipe_fuzz", recipe_seeds()),
    )
    for target, seeds in targets:
        folder = os.path.join(sys.argv[1], target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
