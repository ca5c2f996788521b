#!/usr/bin/env python3
"""Compares the pictures of two PNGs, whatever their compression:
png_pixels.py A.png B.png exits 0 when both have the same size and every pixel
the same colour, 1 otherwise (saying where), 2 when a file is no PNG it reads.
Only what the project writes is read: 8-bit-or-less palette images and 8-bit
RGB ones (the Windows dialect's windows), any filter."""
import struct
import sys
import zlib


def pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, palette, header = 8, b"", None, None
    while at + 8 <= len(data):
        (n,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[at + 8 + n:at + 12 + n])[0]:
            raise ValueError("bad CRC in " + kind.decode("latin-1"))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    width, height, depth, colour, _, _, interlace = header
    rgb = colour == 2 and depth == 8
    if interlace != 0 or not (rgb or (colour == 3 and depth <= 8 and palette is not None)):
        raise ValueError("not a plain palette or RGB PNG")
    raw = zlib.decompress(idat)
    bpp = 3 if rgb else 1  # the bytes the filters reach back by
    stride = width * 3 if rgb else (width * depth + 7) // 8
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        if rgb:
            row = [tuple(line[3 * x:3 * x + 3]) for x in range(width)]
        else:
            per_byte, mask = 8 // depth, (1 << depth) - 1
            row = [palette[(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask]
                   for x in range(width)]
        rows.append(row)
        prev = line
    return width, height, rows


def main():
    try:
        a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
    except (OSError, ValueError, zlib.error, TypeError, IndexError, struct.error) as e:
        print(f"png_pixels: {e}")
        return 2
    if a[:2] != b[:2]:
        print(f"sizes differ: {a[0]}x{a[1]} and {b[0]}x{b[1]}")
        return 1
    for y, (ra, rb) in enumerate(zip(a[2], b[2])):
        for x, (pa, pb) in enumerate(zip(ra, rb)):
            if pa != pb:
                print(f"first difference at ({x}, {y}): {pa} and {pb}")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
