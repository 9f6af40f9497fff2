#!/usr/bin/env python3
"""Reads a .dds file with two independent readers and prints what they saw.

Pillow decodes the top level; OpenImageIO's iinfo reports the level chain and the
compression. Output, one fact per line:
    size W H
    mode M
    pixels HEX        (the top level as Pillow decodes it, in Pillow's mode)
    oiio_pixels HEX   (the top level as OpenImageIO decodes it, same mode)
    levels N          (1 when OpenImageIO lists no chain)
    compression C     (or "none")
    cube yes|no
"""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image


def main(path):
    image = Image.open(path)
    image.load()
    print("size", image.size[0], image.size[1])
    print("mode", image.mode)
    print("pixels", image.tobytes().hex())

    with tempfile.TemporaryDirectory() as scratch:
        png = os.path.join(scratch, "top.png")
        subprocess.run(["oiiotool", path, "-o", png], capture_output=True, check=True)
        decoded = Image.open(png).convert(image.mode)
        print("oiio_pixels", decoded.tobytes()[: len(image.tobytes())].hex())

    info = subprocess.run(["iinfo", "-v", path], capture_output=True, text=True, check=True).stdout
    chain = re.search(r"MIP-map levels: (.*)", info)
    print("levels", len(chain.group(1).split()) if chain else 1)
    compression = re.search(r'compression: "([^"]*)"', info)
    print("compression", compression.group(1) if compression else "none")
    print("cube", "yes" if "CubeFace" in info else "no")


if __name__ == "__main__":
    main(sys.argv[1])
