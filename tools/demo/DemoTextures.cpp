#include "demo/DemoTextures.h"

#include "demo/BlockEncoders.h"
#include "demo/Picture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace demo {

namespace {

using namespace fixture;

// Colours that survive 5:6:5 block endpoints unchanged, so block formats show them exactly.
constexpr Rgba Black{0, 0, 0, 255};
constexpr Rgba White{255, 255, 255, 255};
constexpr Rgba Red{255, 0, 0, 255};
constexpr Rgba Yellow{255, 255, 0, 255};
constexpr Rgba Green{0, 255, 0, 255};
constexpr Rgba Cyan{0, 255, 255, 255};
constexpr Rgba Blue{0, 0, 255, 255};
constexpr Rgba Magenta{255, 0, 255, 255};
constexpr Rgba Grey{132, 130, 132, 255};
constexpr Rgba Brick{181, 65, 49, 255};
constexpr Rgba Orange{255, 134, 0, 255};

Rgba TextColourOn(const Rgba& background)
{
    return background.r + background.g + background.b < 300 ? White : Black;
}

// Turns "draw this level (or face) at w x h" into the fixture's level filler.
template <typename Draw, typename Encode>
ImageDescription Drawn(ImageDescription desc, Draw draw, Encode encode)
{
    desc.filler = [draw, encode](int level, int w, int h, Bytes& bytes) { bytes = encode(draw(level, w, h)); };
    return desc;
}

// Red grows to the right, green downwards; a white square marks the top-left corner, so
// a picture shown flipped or mirrored is plain to see.
Image Gradient()
{
    auto draw = [](int, int w, int h) {
        Picture picture(w, h, Black);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.at(x, y) = {std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)), 96, 255};
        picture.FillRect(0, 0, 16, 16, White);
        return picture;
    };
    return MakeImage(Drawn(Describe(BGR8, 128, 64), draw, StoreBgr8));
}

// Every level its own colour, with its level number drawn in blocks: a viewer that shows
// the levels shows which one it is on.
const Rgba LevelColours[] = {Red, Yellow, Green, Cyan, Blue, Magenta, White, Grey};

Image MipLevels()
{
    auto draw = [](int level, int w, int h) {
        const Rgba background = LevelColours[level % 8];
        Picture picture(w, h, background);
        const int cell = w / 8;
        if (cell > 0)
            DrawText(picture, std::to_string(level).c_str(), 2 * cell, cell, cell, TextColourOn(background));
        return picture;
    };
    return MakeImage(Drawn(Describe(DXT1, 128, 128, true), draw, EncodeDxt1));
}

// Faces in the order a .dds holds them, each labelled; opposite faces get opposite colours.
const Rgba FaceColours[] = {Red, Cyan, Green, Magenta, Blue, Yellow};
const char* const FaceLabels[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

Image CubeFaces()
{
    auto draw = [](int face, int w, int h) {
        Picture picture(w, h, FaceColours[face]);
        const int cell = w / 10;
        DrawText(picture, FaceLabels[face], (w - TextWidth(FaceLabels[face], cell)) / 2, (h - 5 * cell) / 2, cell,
                 TextColourOn(FaceColours[face]));
        return picture;
    };
    return MakeImage(Drawn(Describe(DXT1, 64, 64, false, FlagCubeMap), draw, EncodeDxt1));
}

// A brick wall whose mortar is fully transparent: DXT3 keeps such hard alpha edges.
Image Bricks()
{
    auto draw = [](int, int w, int h) {
        Picture picture(w, h, Brick);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int shift = (y / 16) % 2 ? 16 : 0;
                if (y % 16 < 2 || (x + shift) % 32 < 2)
                    picture.at(x, y) = {Grey.r, Grey.g, Grey.b, 0};
            }
        return picture;
    };
    return MakeImage(Drawn(Describe(DXT3, 128, 64), draw, EncodeDxt3));
}

// Alpha rising from 0 at the left edge to 255 at the right. The same ramp is stored twice:
// once marked as removable (exported fully opaque), once not (exported as stored).
Image AlphaRamp(std::uint8_t flags)
{
    auto draw = [](int, int w, int h) {
        Picture picture(w, h, Orange);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.at(x, y).a = std::uint8_t(x * 255 / (w - 1));
        return picture;
    };
    return MakeImage(Drawn(Describe(DXT5, 128, 64, false, flags), draw, EncodeDxt5));
}

// An arrow pointing up: which way is up is never in doubt.
Image Arrow()
{
    auto draw = [](int, int w, int h) {
        const Rgba sky{90, 160, 230, 255}, arrow{250, 210, 40, 255};
        Picture picture(w, h, sky);
        for (int y = 8; y < 32; ++y) {
            const int half = 24 * (y - 8) / 24;
            picture.FillRect(w / 2 - half, y, 2 * half, 1, arrow);
        }
        picture.FillRect(w / 2 - 8, 32, 16, 24, arrow);
        return picture;
    };
    return MakeImage(Drawn(Describe(RGBA8, 64, 64), draw, StoreBgra8));
}

std::uint8_t Component(double n)
{
    return std::uint8_t(std::lround((n + 1.0) * 127.5));
}

// Raised shapes seen as a normal map: a dome at the top left and a pyramid at the bottom
// right. Slopes facing right are red, slopes facing up are green, so the shapes look lit
// from the upper right and a flipped map looks lit from below.
Image Bumps()
{
    auto draw = [](int, int w, int h) {
        Picture picture(w, h, {Component(0), Component(0), 255, 255});
        auto setNormal = [&picture](int x, int y, double nx, double ny) {
            picture.at(x, y) = {Component(nx), Component(ny), 255, 255};
        };
        const double domeX = 40, domeY = 40, radius = 28, pyramidX = 90, pyramidY = 90, halfSide = 24;
        const double slope = std::sqrt(0.5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = x + 0.5 - domeX, dy = y + 0.5 - domeY;
                if (dx * dx + dy * dy < radius * radius)
                    setNormal(x, y, dx / radius, -dy / radius); // rows grow downwards, "up" is -y
                const double px = x + 0.5 - pyramidX, py = y + 0.5 - pyramidY;
                if (std::abs(px) < halfSide && std::abs(py) < halfSide) {
                    if (std::abs(px) > std::abs(py))
                        setNormal(x, y, px > 0 ? slope : -slope, 0);
                    else
                        setNormal(x, y, 0, py < 0 ? slope : -slope);
                }
            }
        return picture;
    };
    return MakeImage(Drawn(Describe(Normal, 128, 128), draw, EncodeAti2));
}

} // namespace

std::vector<DemoTexture> MakeDemoTextures()
{
    return {
        {"demo_gradient", Gradient()},
        {"demo_mip_levels", MipLevels()},
        {"demo_cube_faces", CubeFaces()},
        {"demo_bricks", Bricks()},
        {"demo_alpha_removed", AlphaRamp(FlagRemovableAlpha)},
        {"demo_alpha_kept", AlphaRamp(0)},
        {"", Arrow()},
        {"demo_bumps_normal", Bumps()},
    };
}

} // namespace demo
