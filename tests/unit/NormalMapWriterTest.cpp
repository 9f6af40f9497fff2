#include "fixture/Fixture.h"
#include "foundation/Memory.h"
#include "ipak/IwiHeader.h"
#include "output/NormalMap.h"
#include "output/WriteStage.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A write stage and a decoded image that holds `iwi` the way the decode stage leaves it.
struct LoadedImage {
    WriteStage stage{WriteSettings{}, 1, nullptr};
    DecodedImage image;

    void Load(const fixture::Bytes& iwi)
    {
        if (image.BufferBytes < iwi.size()) {
            Mem_Free(image.Buffer);
            image.Buffer = static_cast<unsigned char*>(Mem_Alloc(iwi.size()));
            image.BufferBytes = iwi.size();
        }
        std::memcpy(image.Buffer, iwi.data(), iwi.size());
        image.End = image.Buffer + iwi.size();
        image.Header = DecodeIwiHeader(image.Buffer);
    }
};

// The outputs of a normal map written as `base` + ".tga" alone.
EntryOutputs TgaAlone(const std::string& base)
{
    EntryOutputs outputs;
    outputs.Main = (base + ".tga").c_str();
    outputs.WriteMain = true;
    return outputs;
}

fixture::Image NormalMap(int w, int h)
{
    fixture::ImageDescription desc;
    desc.format = fixture::Normal;
    desc.width = w;
    desc.height = h;
    return fixture::MakeImage(desc);
}

} // namespace

// The pixel storage only grows: maps of the size already held, or smaller, reuse it.
TEST(NormalMapWriter, PixelStorageIsReusedAndOnlyGrows)
{
    support::TempDir dir;
    LoadedImage loaded;
    const TgaImage& image = loaded.stage.NormalImage;
    struct Step {
        int w, h;
        bool grows;
    };
    const Step steps[] = {{16, 16, true}, {16, 16, false}, {8, 4, false}, {32, 16, true}, {16, 16, false}};
    const unsigned char* previousPixels = nullptr;
    std::uint32_t previousCapacity = 0;
    int n = 0;
    for (const Step& step : steps) {
        loaded.Load(NormalMap(step.w, step.h).iwi);
        ASSERT_TRUE(WriteNormalMap(loaded.stage, loaded.image, TgaAlone(dir / std::to_string(n++))));
        EXPECT_EQ(image.Size, std::uint32_t(step.w * step.h * 4));
        if (step.grows) {
            EXPECT_EQ(image.Capacity, image.Size);
        } else {
            EXPECT_EQ(image.Pixels, previousPixels) << step.w << "x" << step.h;
            EXPECT_EQ(image.Capacity, previousCapacity) << step.w << "x" << step.h;
        }
        previousPixels = image.Pixels;
        previousCapacity = image.Capacity;
    }
    EXPECT_EQ(image.Capacity, 32u * 16 * 4);
    DrainCloses(loaded.stage);
    EXPECT_EQ(fixture::ReadFile(dir / "4.tga").size(), 18u + 16 * 16 * 4);
}

// A map with no pixels, or whose full-size level is not all inside the decoded data, is
// not decodable; a file that cannot be created is a write failure. None leaves a file.
TEST(NormalMapWriter, RefusesWhatItCannotDecodeOrWrite)
{
    support::TempDir dir;
    struct Case {
        const char* name;
        int w, h;
        std::size_t cut;     // bytes taken off the end of the decoded data
        bool missingFolder;
        bool undecodable;
    };
    const Case cases[] = {
        {"ZeroWidth", 0, 4, 0, false, true},
        {"NegativeHeight", 4, -4, 0, false, true},
        {"LevelShortByOneByte", 8, 8, 1, false, true},
        {"OnlyTheHeader", 4, 4, 16, false, true},
        {"FolderMissing", 4, 4, 0, true, false},
    };
    for (const Case& c : cases) {
        LoadedImage loaded;
        fixture::Bytes iwi = c.w > 0 && c.h > 0 ? NormalMap(c.w, c.h).iwi : NormalMap(4, 4).iwi;
        iwi.resize(iwi.size() - c.cut);
        loaded.Load(iwi);
        loaded.image.Header.Width = std::int16_t(c.w);
        loaded.image.Header.Height = std::int16_t(c.h);
        const std::string base = c.missingFolder ? dir / "missing/map" : dir / c.name;
        EXPECT_FALSE(WriteNormalMap(loaded.stage, loaded.image, TgaAlone(base))) << c.name;
        EXPECT_EQ(loaded.stage.Counts.Undecodable, c.undecodable ? 1u : 0u) << c.name;
        EXPECT_EQ(loaded.stage.Counts.WriteFailed, c.undecodable ? 0u : 1u) << c.name;
    }
    EXPECT_TRUE(support::ListFiles(dir.path()).empty());
}
