#!/usr/bin/env python3
"""Checks exported .png pictures against Pillow's reading of the files beside them.

    png_vs_reader.py PNG SOURCE [PNG SOURCE ...]

SOURCE is the .dds or .tga the .png was made for. Pillow opens both. The .png must be
a PNG of the source's top level, in mode RGB when every pixel is opaque and RGBA
otherwise:
- .tga (a normal map): Pillow honours the Targa origin; the pixels must be equal.
- .dds: the top level as Pillow decodes it, a cube map's six faces side by side in file
  order (each face read as a .dds of its own). Block colours and interpolated alpha may
  differ by 1 per channel, where decoders round differently. Pillow reads 32-bit RGB
  without an alpha mask as if it were packed 24-bit, so that one layout is decoded by
  its masks through Pillow's raw decoder instead.
Prints one line per pair, "ok W H MODE" or what differed, and exits with status 1 when
any pair differed.
"""
import io
import struct
import sys

from PIL import Image

DDPF_ALPHAPIXELS = 0x1
DDPF_FOURCC = 0x4
DDPF_RGB = 0x40
CUBE_ALL_FACES = 0xFE00
BLOCK_BYTES = {b"DXT1": 8, b"DXT3": 16, b"DXT5": 16}


def read_dds_face(header, payload, width, height):
    flags, _, bits, *masks = struct.unpack_from("<I 4s I 4I", header, 80)
    if flags & DDPF_RGB and bits == 32 and not flags & DDPF_ALPHAPIXELS:
        assert masks[:3] == [0xFF0000, 0xFF00, 0xFF], masks
        return Image.frombytes("RGB", (width, height), payload, "raw", "BGRX").convert("RGBA")
    image = Image.open(io.BytesIO(header + payload))
    image.load()
    return image.convert("RGBA")


def dds_reference(path):
    data = open(path, "rb").read()
    header = data[:128]
    height, width = struct.unpack_from("<2I", header, 12)
    flags, fourcc, bits = struct.unpack_from("<I 4s I", header, 80)
    caps2 = struct.unpack_from("<I", header, 112)[0]
    faces = 6 if caps2 & CUBE_ALL_FACES == CUBE_ALL_FACES else 1
    if flags & DDPF_FOURCC:
        face_bytes = max(1, (width + 3) // 4) * max(1, (height + 3) // 4) * BLOCK_BYTES[fourcc]
    else:
        face_bytes = width * height * bits // 8
    picture = Image.new("RGBA", (width * faces, height))
    for face in range(faces):
        start = 128 + face * face_bytes
        payload = data[start:] if faces == 1 else data[start:start + face_bytes]
        picture.paste(read_dds_face(header, payload, width, height), (face * width, 0))
    return picture, 1


def tga_reference(path):
    image = Image.open(path)
    image.load()
    return image.convert("RGBA"), 0


def compare(png_path, source_path, reference, tolerance):
    """What differs between the PNG file and the RGBA reference, or None."""
    png = Image.open(png_path)
    png.load()
    opaque = reference.getextrema()[3] == (255, 255)
    expected_mode = "RGB" if opaque else "RGBA"
    if png.format != "PNG" or png.mode != expected_mode or png.size != reference.size:
        return "%s: %s %s %s, expected PNG %s %s" % (png_path, png.format, png.mode, png.size, expected_mode,
                                                     reference.size)
    ours = png.convert("RGBA").tobytes()
    theirs = reference.tobytes()
    width = reference.size[0]
    worst = max((abs(a - b) for a, b in zip(ours, theirs)), default=0)
    if worst > tolerance:
        first = next(i for i, (a, b) in enumerate(zip(ours, theirs)) if abs(a - b) > tolerance)
        pixel = first // 4
        return "%s: pixel %d,%d is %s, %s reads %s" % (png_path, pixel % width, pixel // width,
                                                       tuple(ours[pixel * 4:pixel * 4 + 4]), source_path,
                                                       tuple(theirs[pixel * 4:pixel * 4 + 4]))
    return None


def check(png_path, source_path):
    reference, tolerance = (tga_reference if source_path.endswith(".tga") else dds_reference)(source_path)
    difference = compare(png_path, source_path, reference, tolerance)
    if difference:
        print(difference)
        return False
    print("ok", reference.size[0], reference.size[1], "RGB" if reference.getextrema()[3] == (255, 255) else "RGBA")
    return True


def main(arguments):
    pairs = list(zip(arguments[0::2], arguments[1::2]))
    results = [check(png, source) for png, source in pairs]
    return 0 if pairs and all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
