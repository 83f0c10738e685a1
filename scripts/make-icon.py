#!/usr/bin/env python3
"""Draws Vantrel's icon: a dark rounded tile with a phosphor-green pulse line,
the look of the window's default theme. As a .ico file for Windows, with 16,
32, 48, 64, 128 and 256 pixel images at 32 bits per pixel; as a 256 pixel
.png for the icon theme of Linux desktops.

Usage: make-icon.py OUTPUT.ico|OUTPUT.png
"""
import math
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
TILE = (0x0A, 0x14, 0x0A)
EDGE = (0x1E, 0x3D, 0x1E)
LINE = (0x33, 0xFF, 0x66)
# The pulse, in units of the icon's side.
PULSE = [(0.14, 0.60), (0.32, 0.60), (0.42, 0.28), (0.54, 0.76), (0.64, 0.44), (0.72, 0.56), (0.86, 0.56)]


def coverage(distance):
    """Share of a pixel covered by a shape whose edge is `distance` pixels away (negative: inside)."""
    return min(1.0, max(0.0, 0.5 - distance))


def rounded_square_distance(x, y, size, radius):
    half = size / 2.0
    qx = abs(x - half) - (half - radius)
    qy = abs(y - half) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def render(size):
    """Rows of (r, g, b, a) tuples, top row first."""
    radius = size * 0.18
    border = max(1.0, size / 24.0)
    half_line = max(0.75, size / 22.0)
    points = [(x * size, y * size) for x, y in PULSE]
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            x, y = column + 0.5, row + 0.5
            edge = rounded_square_distance(x, y, size, radius)
            tile_alpha = coverage(edge)
            if tile_alpha <= 0.0:
                pixels.append((0, 0, 0, 0))
                continue
            colour = blend(TILE, EDGE, 1.0 - coverage(edge + border))
            line = min(segment_distance(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1))
            colour = blend(colour, LINE, coverage(line - half_line))
            pixels.append((*[int(round(c)) for c in colour], int(round(255 * tile_alpha))))
        rows.append(pixels)
    return rows


def bitmap_entry(size):
    """A BITMAPINFOHEADER image as an .ico holds it: colour rows then the AND mask, bottom row first."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for pixels in reversed(rows) for (r, g, b, a) in pixels)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for pixels in reversed(rows):
        line = bytearray(mask_stride)
        for column, pixel in enumerate(pixels):
            if pixel[3] == 0:
                line[column // 8] |= 0x80 >> (column % 8)
        mask += line
    return header + colour + bytes(mask)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(size):
    """An 8-bit RGBA PNG, each row unfiltered."""
    raw = b"".join(b"\x00" + bytes(channel for pixel in pixels for channel in pixel) for pixels in render(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
            png_chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if sys.argv[1].endswith(".png"):
        with open(sys.argv[1], "wb") as out:
            out.write(png(SIZES[-1]))
        return
    images = [bitmap_entry(size) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(SIZES))
    offset = len(directory) + 16 * len(SIZES)
    entries = b""
    for size, image in zip(SIZES, images):
        side = size if size < 256 else 0  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + entries + b"".join(images))


if __name__ == "__main__":
    main()
