#!/usr/bin/python3
"""Draws the uninstaller's application icon and writes it as an .ico file.

    make_icon.py OUTPUT.ico

The icon holds eight images, largest first: 256 pixels square stored as PNG,
then 64, 48, 40, 32, 24, 20 and 16 pixels as 32-bit DIBs with alpha. The
artwork is a rounded blue tile holding a white package with its lid lifted,
and a red badge with a white bar, drawn large and scaled down for each size,
so the output depends only on this script and Pillow.
"""

import io
import struct
import sys

from PIL import Image, ImageDraw

SIZES = (256, 64, 48, 40, 32, 24, 20, 16)
PNG_SIZE = 256
CANVAS = 1024

TILE_TOP = (58, 123, 213)
TILE_BOTTOM = (21, 67, 140)
PACKAGE = (255, 255, 255)
PACKAGE_SHADE = (214, 226, 243)
BADGE = (214, 55, 47)
BADGE_RIM = (255, 255, 255)


def tile(size):
    """The rounded tile with its vertical gradient."""
    gradient = Image.linear_gradient("L").resize((size, size))
    top = Image.new("RGBA", (size, size), TILE_TOP + (255,))
    bottom = Image.new("RGBA", (size, size), TILE_BOTTOM + (255,))
    colour = Image.composite(bottom, top, gradient)
    mask = Image.new("L", (size, size), 0)
    margin = size // 32
    ImageDraw.Draw(mask).rounded_rectangle((margin, margin, size - margin - 1, size - margin - 1),
                                           radius=size // 5, fill=255)
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    image.paste(colour, (0, 0), mask)
    return image


def draw_package(draw, size):
    """A box seen from the front, its lid tilted open above it."""
    s = size / 1024
    draw.rectangle((250 * s, 430 * s, 700 * s, 800 * s), fill=PACKAGE)
    draw.rectangle((250 * s, 430 * s, 700 * s, 480 * s), fill=PACKAGE_SHADE)
    draw.polygon([(230 * s, 340 * s), (700 * s, 250 * s), (720 * s, 330 * s), (250 * s, 420 * s)], fill=PACKAGE)


def draw_badge(draw, size):
    """The removal badge at the lower right: a red disc with a white bar."""
    s = size / 1024
    draw.ellipse((560 * s, 560 * s, 960 * s, 960 * s), fill=BADGE_RIM)
    draw.ellipse((595 * s, 595 * s, 925 * s, 925 * s), fill=BADGE)
    draw.rounded_rectangle((665 * s, 730 * s, 855 * s, 790 * s), radius=24 * s, fill=BADGE_RIM)


def artwork():
    image = tile(CANVAS)
    draw = ImageDraw.Draw(image)
    draw_package(draw, CANVAS)
    draw_badge(draw, CANVAS)
    return image


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, format="PNG")
    return out.getvalue()


def dib_bytes(image):
    """A 32-bit BITMAPINFOHEADER image: colour rows bottom-up in BGRA, then the
    1-bit AND mask (set where fully transparent), rows padded to 32 bits."""
    size = image.width
    pixels = image.load()
    colour = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = pixels[x, y]
            colour += bytes((b, g, r, a)) if a else bytes(4)
    mask_row = (size + 31) // 32 * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(mask_row)
        for x in range(size):
            if pixels[x, y][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def icon_bytes(source):
    images = []
    for size in SIZES:
        scaled = source.resize((size, size), Image.LANCZOS)
        images.append((size, png_bytes(scaled) if size == PNG_SIZE else dib_bytes(scaled)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    data = b""
    for size, payload in images:
        dimension = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(payload), offset + len(data))
        data += payload
    return directory + data


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as out:
        out.write(icon_bytes(artwork()))


if __name__ == "__main__":
    main()
