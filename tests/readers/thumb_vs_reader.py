#!/usr/bin/env python3
"""Checks gallery thumbnails against Pillow's reading of the exported files.

    thumb_vs_reader.py THUMB SOURCE [THUMB SOURCE ...]

SOURCE is the .dds or .tga the thumbnail stands for. The thumbnail must show the largest
level of the file's chain whose picture (a cube map's six faces side by side) is at most
256 pixels on its longer side; without one, the smallest level reduced by the smallest
whole factor f that fits, each pixel the rounded mean of an f x f square (fewer pixels at
the right and bottom edges). A .tga holds one level. Each level is read by Pillow as a
.dds of its own, as png_vs_reader.py reads a top level; the tolerance is the same.
Prints one line per pair, "ok W H MODE LEVEL" or what differed; exit status 1 when any
pair differed.
"""
import os
import struct
import sys

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_vs_reader import BLOCK_BYTES, CUBE_ALL_FACES, DDPF_FOURCC, compare, read_dds_face, tga_reference  # noqa: E402

SIDE = 256


def level_bytes(flags, fourcc, bits, width, height):
    if flags & DDPF_FOURCC:
        return max(1, (width + 3) // 4) * max(1, (height + 3) // 4) * BLOCK_BYTES[fourcc]
    return width * height * bits // 8


def dds_levels(path):
    """Yields (index, picture) for every level of the file, largest first."""
    data = open(path, "rb").read()
    header = bytearray(data[:128])
    height, width = struct.unpack_from("<2I", header, 12)
    levels = max(1, struct.unpack_from("<I", header, 28)[0])
    flags, fourcc, bits = struct.unpack_from("<I 4s I", header, 80)
    faces = 6 if struct.unpack_from("<I", header, 112)[0] & CUBE_ALL_FACES == CUBE_ALL_FACES else 1
    at = 128
    for index in range(levels):
        size = level_bytes(flags, fourcc, bits, width, height)
        level_header = bytearray(header)
        struct.pack_into("<2I", level_header, 12, height, width)
        struct.pack_into("<I", level_header, 28, 0)
        picture = Image.new("RGBA", (width * faces, height))
        for face in range(faces):
            payload = data[at:at + size]
            picture.paste(read_dds_face(bytes(level_header), payload, width, height), (face * width, 0))
            at += size
        yield index, picture
        width, height = max(1, width // 2), max(1, height // 2)


def choose(levels):
    chosen = None
    for index, picture in levels:
        chosen = (index, picture)
        if max(picture.size) <= SIDE:
            break
    return chosen


def reduce(picture):
    width, height = picture.size
    longer = max(width, height)
    if longer <= SIDE:
        return picture
    f = -(-longer // SIDE)
    pixels = numpy.asarray(picture, dtype=numpy.uint32)
    out = numpy.zeros((-(-height // f), -(-width // f), 4), dtype=numpy.uint8)
    for y in range(out.shape[0]):
        for x in range(out.shape[1]):
            square = pixels[y * f:(y + 1) * f, x * f:(x + 1) * f].reshape(-1, 4)
            n = square.shape[0]
            out[y, x] = (square.sum(axis=0) + n // 2) // n
    return Image.fromarray(out, "RGBA")


def check(thumb_path, source_path):
    if source_path.endswith(".tga"):
        (index, picture), tolerance = (0, tga_reference(source_path)[0]), 0
    else:
        (index, picture), tolerance = choose(dds_levels(source_path)), 1
    reference = reduce(picture)
    difference = compare(thumb_path, source_path, reference, tolerance)
    if difference:
        print(difference)
        return False
    mode = "RGB" if reference.getextrema()[3] == (255, 255) else "RGBA"
    print("ok", reference.size[0], reference.size[1], mode, index)
    return True


def main(arguments):
    pairs = list(zip(arguments[0::2], arguments[1::2]))
    results = [check(thumb, source) for thumb, source in pairs]
    return 0 if pairs and all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
