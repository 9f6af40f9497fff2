#!/usr/bin/env python3
"""Checks an exported normal-map .tga against an independent decode of its blocks.

    tga_vs_bc5.py flip|noflip TGA BLOCKS WIDTH HEIGHT [TGA BLOCKS WIDTH HEIGHT ...]

BLOCKS holds the stored full-size level (ATI2 blocks, rows of blocks top to bottom).
Pillow opens the .tga, honouring its bottom-left origin; OpenImageIO decodes the same
blocks from a .dds with FourCC "ATI2". With the flip the .tga must show the stored
image the same way up, without it upside down. Checked per pixel:
    green == first channel, red == second channel   (within 1: palettes may round)
    blue == 255
    alpha == z reconstructed from green and red      (exactly, single-precision steps)
Prints one line per map, "ok N" (pixels compared) or what differed, and exits with
status 1 when any map differed.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

from PIL import Image


def single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def third_component_of(first, second):
    x = single(2.0 * first / 255.0 - 1.0)
    y = single(2.0 * second / 255.0 - 1.0)
    t = 1.0 - x * x - y * y
    z = single(math.sqrt(single(t))) if t > 0 else 0.0
    return max(0, min(255, int((1.0 + z) * 255.0 * 0.5)))


THIRD = [[third_component_of(f, s) for s in range(256)] for f in range(256)]


def write_dds(path, blocks, width, height):
    header = struct.pack(
        "<4s7I44s2I4s5I5I",
        b"DDS ", 124, 0x81007, height, width, len(blocks), 0, 0, b"\0" * 44,
        32, 0x4, b"ATI2", 0, 0, 0, 0, 0,
        0x1000, 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(header + blocks)


def check(tga_path, blocks_path, width, height, orientation):
    width, height = int(width), int(height)
    tga = Image.open(tga_path)
    tga.load()
    problems = []
    if tga.format != "TGA" or tga.mode != "RGBA" or tga.size != (width, height):
        print("tga", tga.format, tga.mode, tga.size)
        return False

    with open(blocks_path, "rb") as f:
        blocks = f.read()
    with tempfile.TemporaryDirectory() as scratch:
        dds = os.path.join(scratch, "level.dds")
        png = os.path.join(scratch, "level.png")
        write_dds(dds, blocks, width, height)
        subprocess.run(["oiiotool", dds, "--ch", "R,G,B=0", "-d", "uint8", "-o", png],
                       capture_output=True, check=True)
        reference = Image.open(png).convert("RGB")
    if reference.size != (width, height):
        print("oiio size", reference.size)
        return False

    ours = tga.load()
    theirs = reference.load()
    for y in range(height):
        source_y = y if orientation == "flip" else height - 1 - y
        for x in range(width):
            red, green, blue, alpha = ours[x, y]
            first, second, _ = theirs[x, source_y]
            if (abs(green - first) > 1 or abs(red - second) > 1 or blue != 255
                    or alpha != THIRD[green][red]):
                problems.append((x, y, ours[x, y], theirs[x, source_y]))
    for p in problems[:8]:
        print("mismatch at", p[0], p[1], "tga rgba", p[2], "bc5 rgb", p[3])
    if problems:
        return False
    print("ok", width * height)
    return True


def main(orientation, *maps):
    results = [check(*maps[i:i + 4], orientation) for i in range(0, len(maps), 4)]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
