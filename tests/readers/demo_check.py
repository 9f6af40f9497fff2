#!/usr/bin/env python3
"""Checks that the demo export shows the pictures a person is meant to see.

    demo_check.py EXPORTED_FOLDER

Opens every exported file with Pillow, or with OpenImageIO where Pillow cannot show it
(mip levels, cube faces, 32-bit RGB without an alpha mask), and checks a few pixels of
each: the marked corner, each level's colour and number, each face's colour and label,
transparent mortar, the alpha ramp and its removal, the arrow's direction and the lit
sides of the normal map. Prints one line per problem and exits with status 1 if any.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
RED, YELLOW, GREEN, CYAN = (255, 0, 0), (255, 255, 0), (0, 255, 0), (0, 255, 255)
BLUE, MAGENTA, GREY = (0, 0, 255), (255, 0, 255), (132, 130, 132)
LEVEL_COLOURS = [RED, YELLOW, GREEN, CYAN, BLUE, MAGENTA, WHITE, GREY]
FACE_COLOURS = [RED, CYAN, GREEN, MAGENTA, BLUE, YELLOW]
DIGITS = {
    0: ["###", "#.#", "#.#", "#.#", "###"], 1: [".#.", "##.", ".#.", ".#.", "###"],
    2: ["###", "..#", "###", "#..", "###"], 3: ["###", "..#", ".##", "..#", "###"],
    4: ["#.#", "#.#", "###", "..#", "..#"],
}
EXPECTED_FILES = sorted([
    "demo_gradient.dds", "demo_mip_levels.dds", "demo_cube_faces.dds", "demo_bricks.dds",
    "demo_alpha_removed.dds", "demo_alpha_kept.dds", "1006.dds", "demo_bumps_normal.tga",
])

problems = []


def expect(condition, message):
    if not condition:
        problems.append(message)


def text_colour_on(background):
    return WHITE if sum(background) < 300 else BLACK


def through_oiio(path, scratch, *options):
    png = os.path.join(scratch, "%d.png" % len(os.listdir(scratch)))
    subprocess.run(["oiiotool", path, *options, "-o", png], capture_output=True, check=True)
    return Image.open(png).convert("RGBA")


def check_gradient(folder):
    image = Image.open(os.path.join(folder, "demo_gradient.dds")).convert("RGB")
    expect(image.size == (128, 64), "gradient: size %s" % (image.size,))
    expect(image.getpixel((2, 2)) == WHITE, "gradient: top-left corner not marked")
    for x, y in [(20, 2), (127, 0), (0, 63), (127, 63), (64, 32)]:
        wanted = (x * 255 // 127, y * 255 // 63, 96)
        expect(image.getpixel((x, y)) == wanted, "gradient: (%d, %d) is %s, not %s" % (x, y, image.getpixel((x, y)), wanted))


def check_mip_levels(folder, scratch):
    path = os.path.join(folder, "demo_mip_levels.dds")
    info = subprocess.run(["iinfo", "-v", path], capture_output=True, text=True, check=True).stdout
    expect("MIP-map levels: 128x128 64x64 32x32 16x16 8x8 4x4 2x2 1x1" in info, "mip levels: chain not 128 down to 1")
    for level, colour in enumerate(LEVEL_COLOURS):
        image = through_oiio(path, scratch, "--selectmip", str(level))
        side = 128 >> level
        expect(image.size == (side, side), "level %d: size %s" % (level, image.size))
        expect(image.getpixel((0, 0))[:3] == colour, "level %d: colour %s" % (level, image.getpixel((0, 0))))
        cell = side // 8
        if cell == 0:
            continue
        for row, pattern in enumerate(DIGITS[level]):
            for column, mark in enumerate(pattern):
                x, y = (2 + column) * cell + cell // 2, (1 + row) * cell + cell // 2
                wanted = text_colour_on(colour) if mark == "#" else colour
                expect(image.getpixel((x, y))[:3] == wanted, "level %d: digit cell (%d, %d) wrong" % (level, column, row))


def check_cube_faces(folder, scratch):
    faces = through_oiio(os.path.join(folder, "demo_cube_faces.dds"), scratch, "--fullpixels")
    expect(faces.size == (64, 6 * 64), "cube: faces %s" % (faces.size,))
    for face, colour in enumerate(FACE_COLOURS):
        top = 64 * face
        expect(faces.getpixel((1, top + 1))[:3] == colour, "cube face %d: colour %s" % (face, faces.getpixel((1, top + 1))))
        # The middle bar of its "+" or "-" sign.
        expect(faces.getpixel((20, top + 32))[:3] == text_colour_on(colour), "cube face %d: no label" % face)


def check_bricks(folder):
    image = Image.open(os.path.join(folder, "demo_bricks.dds")).convert("RGBA")
    expect(image.getpixel((8, 8)) == (181, 65, 49, 255), "bricks: brick is %s" % (image.getpixel((8, 8)),))
    expect(image.getpixel((0, 20)) == (181, 65, 49, 255), "bricks: second row not shifted")
    for x, y in [(0, 0), (40, 0), (16, 20), (48, 20)]:
        expect(image.getpixel((x, y))[3] == 0, "bricks: mortar at (%d, %d) not transparent" % (x, y))


def check_alpha(folder):
    removed = Image.open(os.path.join(folder, "demo_alpha_removed.dds")).convert("RGBA")
    expect(removed.getchannel("A").getextrema() == (255, 255), "alpha removed: not fully opaque")
    expect(removed.getpixel((64, 32))[:3] == (255, 134, 0), "alpha removed: colour %s" % (removed.getpixel((64, 32)),))
    kept = Image.open(os.path.join(folder, "demo_alpha_kept.dds")).convert("RGBA")
    ramp = [kept.getpixel((x, 32))[3] for x in range(128)]
    expect(all(abs(a - x * 255 // 127) <= 4 for x, a in enumerate(ramp)), "alpha kept: not a ramp: %s" % ramp)
    expect(ramp[0] == 0 and ramp[127] == 255, "alpha kept: ramp ends at %d and %d" % (ramp[0], ramp[127]))
    expect(kept.getpixel((100, 32))[:3] == (255, 134, 0), "alpha kept: colour %s" % (kept.getpixel((100, 32)),))


def check_arrow(folder, scratch):
    image = through_oiio(os.path.join(folder, "1006.dds"), scratch)
    sky, arrow = (90, 160, 230), (250, 210, 40)
    # The head is wide just above its base and narrow near its tip: the arrow points up.
    for x, y, wanted in [(32, 12, arrow), (12, 30, arrow), (12, 10, sky), (12, 34, sky), (32, 50, arrow), (32, 60, sky)]:
        expect(image.getpixel((x, y))[:3] == wanted, "arrow: (%d, %d) is %s" % (x, y, image.getpixel((x, y))))


def check_normal_map(folder):
    image = Image.open(os.path.join(folder, "demo_bumps_normal.tga")).convert("RGB")
    expect(image.size == (128, 128), "normal map: size %s" % (image.size,))
    flat = image.getpixel((2, 2))
    expect(all(abs(a - b) <= 1 for a, b in zip(flat, (128, 128, 255))), "normal map: flat area is %s" % (flat,))
    # Red follows slopes that face right, green slopes that face up: the dome (top left)
    # and the pyramid (bottom right) are lit from the upper right.
    for name, x, y, channel, bright in [
        ("dome's right side", 60, 40, 0, True), ("dome's left side", 20, 40, 0, False),
        ("dome's upper side", 40, 20, 1, True), ("dome's lower side", 40, 60, 1, False),
        ("pyramid's right face", 110, 90, 0, True), ("pyramid's left face", 70, 90, 0, False),
        ("pyramid's upper face", 90, 70, 1, True), ("pyramid's lower face", 90, 110, 1, False),
    ]:
        value = image.getpixel((x, y))[channel]
        expect(value >= 200 if bright else value <= 56, "normal map: %s has %d" % (name, value))


def main(folder):
    files = sorted(os.listdir(folder))
    expect(files == EXPECTED_FILES, "exported files: %s" % files)
    with tempfile.TemporaryDirectory() as scratch:
        check_gradient(folder)
        check_mip_levels(folder, scratch)
        check_cube_faces(folder, scratch)
        check_bricks(folder)
        check_alpha(folder)
        check_arrow(folder, scratch)
        check_normal_map(folder)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
