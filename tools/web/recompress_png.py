#!/usr/bin/python3
"""Recompresses PNG files in place at zlib's best level: the program's own PNG writer keeps
its pixels in stored blocks, which is fine for screenshots but heavy for a web page's icons.
Usage: recompress_png.py FILE...
"""
import os
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def recompress(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG file" % path)
    out, pixels = [data[:8]], b""
    for kind, body in chunks(data):
        if kind == b"IDAT":
            pixels += body
            continue
        if kind == b"IEND":
            out.append(chunk(b"IDAT", zlib.compress(zlib.decompress(pixels), 9)))
        out.append(chunk(kind, body))
    with open(path + ".tmp", "wb") as f:
        f.write(b"".join(out))

    os.replace(path + ".tmp", path)


for name in sys.argv[1:]:
    recompress(name)
