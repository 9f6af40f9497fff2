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


def decode_all(maps, scratch):
    """Decodes every map's blocks with one OpenImageIO run; returns the PNG paths."""
    command = ["oiiotool"]
    pngs = []
    for i, (_, blocks_path, width, height) in enumerate(maps):
        dds = os.path.join(scratch, "%d.dds" % i)
        pngs.append(os.path.join(scratch, "%d.png" % i))
        with open(blocks_path, "rb") as f:
            write_dds(dds, f.read(), width, height)
        command += [dds, "--ch", "R,G,B=0", "-d", "uint8", "-o", pngs[-1]]
    subprocess.run(command, capture_output=True, check=True)
    return pngs


def check(tga_path, png_path, width, height, orientation):
    tga = Image.open(tga_path)
    tga.load()
    if tga.format != "TGA" or tga.mode != "RGBA" or tga.size != (width, height):
        print("tga", tga.format, tga.mode, tga.size)
        return False
    reference = Image.open(png_path).convert("RGB")
    if reference.size != (width, height):
        print("oiio size", reference.size)
        return False

    problems = []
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


def main(orientation, *arguments):
    maps = [(arguments[i], arguments[i + 1], int(arguments[i + 2]), int(arguments[i + 3]))
            for i in range(0, len(arguments), 4)]
    with tempfile.TemporaryDirectory() as scratch:
        pngs = decode_all(maps, scratch)
        results = [check(m[0], png, m[2], m[3], orientation) for m, png in zip(maps, pngs)]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
