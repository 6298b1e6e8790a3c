#!/usr/bin/env python3
"""Builds icon128.ico, the Windows form of icon 128, from its 16 and 32 pixel
PNGs: each size as a 256-colour and as a 24-bit image, each with the 1-bit
mask that the older formats use for transparency. ImageMagick's ICO writer
only makes 32-bit images, so ImageMagick only reduces the colours and hands
over raw pixels; the records are written here. Run by make_icons.sh."""
import struct
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent


def pixels(png, size, colours=None):
    """RGBA bytes of the image, alpha cut to on/off, optionally reduced to `colours`."""
    args = ["convert", str(png), "-channel", "A", "-threshold", "50%", "+channel"]
    if colours:
        args += ["-dither", "None", "-colors", str(colours)]
    data = subprocess.run(args + ["-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    assert len(data) == size * size * 4, png
    return [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]


def rows_bottom_up(size):
    return range(size - 1, -1, -1)


def and_mask(px, size):
    """1 where transparent, rows padded to 32 bits, bottom-up."""
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for y in rows_bottom_up(size):
        row = bytearray(stride)
        for x in range(size):
            if px[y * size + x][3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def bitmap(px, size, bpp):
    palette = []
    if bpp == 8:
        palette = sorted({p[:3] for p in px if p[3] >= 128} | {(0, 0, 0)})
        assert len(palette) <= 256, len(palette)
    index = {c: i for i, c in enumerate(palette)}
    stride = ((size * bpp + 31) // 32) * 4
    xor = bytearray()
    for y in rows_bottom_up(size):
        row = bytearray()
        for x in range(size):
            r, g, b, a = px[y * size + x]
            if a < 128:
                r = g = b = 0  # the mask shows the background here
            row += bytes([index[(r, g, b)]]) if bpp == 8 else bytes([b, g, r])
        xor += row + bytes(stride - len(row))
    colours = 256 if bpp == 8 else 0
    # Height counts the colour image and the mask together.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0, 0, 0, 0, colours, 0)
    table = b"".join(bytes([b, g, r, 0]) for r, g, b in palette) + bytes(4 * (colours - len(palette)))
    return header + table + bytes(xor) + and_mask(px, size)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE / "icon128.ico"
    images = []
    for bpp in (8, 24):
        for size in (16, 32):
            px = pixels(HERE / f"icon128_{size}.png", size, 255 if bpp == 8 else None)
            images.append((size, bpp, bitmap(px, size, bpp)))
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bpp, body in images:
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, bpp, len(body), offset)
        offset += len(body)
    data += b"".join(body for _, _, body in images)
    out.write_bytes(data)


if __name__ == "__main__":
    main()
