// Flagged DXT5 images come out opaque; everything else comes out as stored.
#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fixture;

// One image under test: its block format, its header flags, whether it has a mip chain, and
// whether the run without -ra should rewrite its alpha; of the cases below, only the two flagged
// DXT5 images that are not cube maps expect that.
struct AlphaCase {
    const char* name;
    int format;
    std::uint8_t flags;
    bool chain;
    bool opaqueByDefault; // whether the default run rewrites its alpha
};

// A chain that ends in levels below one block, the same image unflagged, a flagged cube
// map, and flagged images of the other block formats.
const AlphaCase Cases[] = {
    {"FlaggedDxt5Chain", DXT5, FlagRemovableAlpha, true, true},
    {"FlaggedDxt5OddSingleLevel", DXT5, FlagRemovableAlpha, false, true},
    {"UnflaggedDxt5Chain", DXT5, 0, true, false},
    {"FlaggedDxt5CubeMap", DXT5, FlagRemovableAlpha | FlagCubeMap, false, false},
    {"FlaggedDxt3Chain", DXT3, FlagRemovableAlpha, true, false},
    {"FlaggedDxt1Chain", DXT1, FlagRemovableAlpha, true, false},
};

Image MakeCaseImage(const AlphaCase& c, std::size_t index)
{
    ImageDescription desc;
    desc.format = c.format;
    desc.flags = c.flags;
    desc.width = c.chain ? 16 : 12;
    desc.height = c.chain ? 8 : 20;
    desc.mipChain = c.chain;
    // Each case gets its own seed, so no two images in the archive hold the same pixel bytes.
    desc.seed = std::uint32_t(index + 5);
    return MakeImage(desc);
}

// Rewrites the alpha half of each 16-byte DXT5 block: both alpha endpoints become 0xFF and the six
// index bytes become 0, so every texel decodes to alpha 255; bytes 8 to 15, the colour half, stay
// as stored. The payload is taken to be whole blocks.
Bytes Opaque(Bytes payload)
{
    for (std::size_t block = 0; block < payload.size(); block += 16) {
        payload[block] = payload[block + 1] = 0xFF;
        std::fill(payload.begin() + std::ptrdiff_t(block) + 2, payload.begin() + std::ptrdiff_t(block) + 8, 0);
    }
    return payload;
}

} // namespace

TEST(AlphaRemovalExport, OnlyFlaggedDxt5ImagesAreMadeOpaqueAndMinusRaKeepsThem)
{
    std::vector<Image> images;
    for (std::size_t i = 0; i < std::size(Cases); ++i)
        images.push_back(MakeCaseImage(Cases[i], i));
    support::TempDir dir;
    WriteFile(dir / "a.ipak", ArchiveOfImages(images));
    // Both runs export the same archive; the second differs only by -ra, so its files show the
    // stored bytes that the default run may have rewritten.
    ASSERT_EQ(support::RunTool({"-f", dir / "a.ipak", "-l", "-o", dir / "default"}).exitCode, 0);
    ASSERT_EQ(support::RunTool({"-f", dir / "a.ipak", "-l", "-ra", "-o", dir / "kept"}).exitCode, 0);

    for (std::size_t i = 0; i < images.size(); ++i) {
        const AlphaCase& c = Cases[i];
        // The entry at position i is written as 1000+i, so the fourth case is read from
        // "/1003.dds".
        const std::string name = "/" + std::to_string(1000 + i) + ".dds";
        const Bytes kept = ReadFile(dir / "kept" + name), removed = ReadFile(dir / "default" + name);
        const Bytes stored = images[i].DdsPayload();
        // The file is 128 header bytes and then the payload; the -ra copy must hold the payload
        // unchanged, and the header must not differ between the runs.
        ASSERT_EQ(kept.size(), 128 + stored.size()) << c.name;
        ASSERT_EQ(removed.size(), kept.size()) << c.name;
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), kept.begin() + 128)) << c.name << " with -ra";
        EXPECT_TRUE(std::equal(kept.begin(), kept.begin() + 128, removed.begin())) << c.name << ": header changed";
        const Bytes expected = c.opaqueByDefault ? Opaque(stored) : stored;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), removed.begin() + 128)) << c.name;
    }
}
