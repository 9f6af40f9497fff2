// Independent readers (Pillow and OpenImageIO) open what we write and see the pixels of
// the blocks we stored.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using namespace fixture;

// 565 colours that decode to exact 8-bit values; each block gets one, by position.
const std::uint16_t Palette565[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410};

// Widens a 565 channel to 8 bits by repeating its top bits in the low bits: the 5-bit value 16
// becomes 128 | 4 = 132, and 31 becomes 255. Standard DXT decoders widen channels the same way.
std::uint8_t Expand(unsigned value, int bits)
{
    return std::uint8_t((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

// The colour a reader must see for block (bx, by). The palette steps by 1 across and by 3 down, so
// neighbouring blocks differ. DXT5 alpha cycles through 0x40, 0x60, 0x80 and 0xA0 along diagonals,
// and every other format is opaque.
Rgba BlockColour(int bx, int by, int format)
{
    const std::uint16_t c = Palette565[(bx + 3 * by) % 5];
    const std::uint8_t alpha = format == DXT5 ? std::uint8_t(0x40 + 0x20 * ((bx + by) % 4)) : 255;
    return {Expand(c >> 11, 5), Expand((c >> 5) & 63, 6), Expand(c & 31, 5), alpha};
}

// Solid blocks: both endpoints equal, every index 0.
void FillSolidBlocks(int format, int w, int h, Bytes& bytes)
{
    // Rounded up to whole blocks, with at least one, so a 2 by 1 mip level still holds one block.
    const int across = std::max(1, (w + 3) / 4), down = std::max(1, (h + 3) / 4);
    const std::size_t blockBytes = format == DXT1 ? 8 : 16;
    for (int by = 0; by < down; ++by)
        for (int bx = 0; bx < across; ++bx) {
            // Assumes bytes is already sized for the level. Blocks are laid out row by row.
            std::uint8_t* block = &bytes[(std::size_t(by) * across + bx) * blockBytes];
            std::fill(block, block + blockBytes, 0);
            // DXT1 blocks hold colour only. DXT3 and DXT5 put 8 alpha bytes before the colour
            // half.
            std::uint8_t* colour = block + (format == DXT1 ? 0 : 8);
            const std::uint16_t c = Palette565[(bx + 3 * by) % 5];
            // Both endpoints are written little-endian with the same value, so the zeroed indices
            // select exactly that colour.
            colour[0] = colour[2] = std::uint8_t(c);
            colour[1] = colour[3] = std::uint8_t(c >> 8);
            // Every alpha nibble becomes 15, so DXT3 alpha reads as 255, matching BlockColour.
            if (format == DXT3)
                std::fill(block, block + 8, 0xFF);
            // Both alpha endpoints equal the block's alpha and the indices stay zero, so every
            // texel gets that alpha.
            if (format == DXT5)
                block[0] = block[1] = BlockColour(bx, by, DXT5).a;
        }
}

// Runs the probe script on one file and splits each output line at its first space into key and
// value. A line with no space maps to itself as both, since npos + 1 wraps to 0.
std::map<std::string, std::string> Probe(const std::string& dds)
{
    const support::RunResult run =
        support::RunHostPython(std::string(SKYREND_SOURCE_DIR) + "/tests/readers/dds_probe.py", {dds});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::map<std::string, std::string> facts;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t space = line.find(' ');
        facts[line.substr(0, space)] = line.substr(space + 1);
    }
    return facts;
}

// Lowercase hex, two digits per byte, so the expectations compare as plain strings with what the
// probe reports.
std::string Hex(const Bytes& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Covers the top level only, one RGBA quadruple per pixel, row by row. Each pixel takes its
// block's colour through x / 4 and y / 4.
std::string ExpectedBlockPixels(int format, int w, int h)
{
    Bytes rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = BlockColour(x / 4, y / 4, format);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return Hex(rgba);
}

// Uncompressed levels are stored blue, green, red (and a fourth byte): readers see RGB.
std::string ExpectedRgbPixels(const Bytes& level, int bytesPerPixel)
{
    Bytes rgb;
    // A trailing partial pixel is ignored, and the fourth byte of RGBA8 is dropped because only
    // RGB is compared.
    for (std::size_t i = 0; i + bytesPerPixel <= level.size(); i += bytesPerPixel)
        rgb.insert(rgb.end(), {level[i + 2], level[i + 1], level[i]});
    return Hex(rgb);
}

struct ReaderCase {
    const char* name;
    int format;
    int width, height;
    bool chain;
    std::uint8_t flags;
    const char* compression;
    int levels;
};

class IndependentReaders : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(IndependentReaders, SeeWhatWeStored)
{
    if (!support::HostPythonAvailable())
        GTEST_SKIP() << "the host's Python image readers cannot be run from here";
    const ReaderCase& c = GetParam();
    ImageDescription desc;
    desc.format = c.format;
    desc.width = c.width;
    desc.height = c.height;
    desc.mipChain = c.chain;
    desc.flags = c.flags;
    // Relies on the compressed formats having codes at or above DXT1. Only those formats get solid
    // blocks, while the others keep the fixture's own bytes. The lambda holds c by reference into
    // the static Cases array.
    if (c.format >= DXT1)
        desc.filler = [&c](int, int w, int h, Bytes& bytes) { FillSolidBlocks(c.format, w, h, bytes); };
    const Image image = MakeImage(desc);
    support::TempDir dir;
    WriteFile(dir / "r.ipak", ArchiveOfImages({image}));
    const support::RunResult run = support::RunTool({"-f", dir / "r.ipak", "-l", "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run;

    auto facts = Probe(dir / "out/1000.dds");
    EXPECT_EQ(facts["size"], std::to_string(c.width) + " " + std::to_string(c.height));
    EXPECT_EQ(facts["compression"], c.compression);
    EXPECT_EQ(facts["levels"], std::to_string(c.levels));
    EXPECT_EQ(facts["cube"], (c.flags & FlagCubeMap) ? "yes" : "no");
    const std::string expected = c.format >= DXT1 ? ExpectedBlockPixels(c.format, c.width, c.height)
                                                  : ExpectedRgbPixels(image.levels[0], c.format == RGBA8 ? 4 : 3);
    EXPECT_EQ(facts["mode"], c.format >= DXT1 ? "RGBA" : "RGB");
    // OpenImageIO takes DXT5 colour as premultiplied and divides it by the alpha; its
    // pixels are compared where that cannot change them.
    if (c.format != DXT5) {
        EXPECT_EQ(facts["oiio_pixels"], expected);
    }
    // Pillow reads 32-bit RGB without an alpha mask as if it were packed 24-bit; its
    // view of that one layout is not evidence either way.
    if (c.format != RGBA8) {
        EXPECT_EQ(facts["pixels"], expected);
    }
}

// Level counts follow the larger side down to 1: 64 by 32 gives 7 and 128 by 64 gives 8.
const ReaderCase Cases[] = {
    {"Dxt1", DXT1, 32, 16, false, 0, "DXT1", 1},
    {"Dxt1Chain", DXT1, 64, 32, true, 0, "DXT1", 7},
    {"Dxt3Chain", DXT3, 16, 16, true, 0, "DXT3", 5},
    {"Dxt5", DXT5, 32, 32, false, 0, "DXT5", 1},
    {"Dxt5Chain", DXT5, 128, 64, true, 0, "DXT5", 8},
    {"Dxt1CubeMap", DXT1, 16, 16, false, FlagCubeMap, "DXT1", 1},
    {"Rgba8", RGBA8, 8, 4, false, 0, "none", 1},
    {"Bgr8", BGR8, 4, 8, false, 0, "none", 1},
};

INSTANTIATE_TEST_SUITE_P(Dds, IndependentReaders, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

} // namespace
