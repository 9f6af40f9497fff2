#include "app/ExportSession.h"
#include "fixture/Fixture.h"
#include "foundation/Memory.h"
#include "ipak/IwiHeader.h"
#include "support/ToolRun.h"
#include "texture/NormalMap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A session whose decode buffer holds `image` the way ReadEntry leaves it.
struct LoadedSession {
    ExportSession session{"in.ipak", "out"};
    IwiHeader header{};

    void Load(const fixture::Bytes& iwi)
    {
        if (session.ImageBufferBytes < iwi.size()) {
            Mem_Free(session.ImageBuffer);
            session.ImageBuffer = static_cast<unsigned char*>(Mem_Alloc(iwi.size()));
            session.ImageBufferBytes = iwi.size();
        }
        std::memcpy(session.ImageBuffer, iwi.data(), iwi.size());
        session.ImageEnd = session.ImageBuffer + iwi.size();
        header = DecodeIwiHeader(session.ImageBuffer);
    }
};

fixture::Image NormalMap(int w, int h)
{
    fixture::ImageSpec desc;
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
    LoadedSession loaded;
    const TgaImage& image = loaded.session.NormalImage;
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
        ASSERT_TRUE(WriteNormalMap(loaded.session, loaded.header, (dir / std::to_string(n++)).c_str()));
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
        LoadedSession loaded;
        fixture::Bytes iwi = c.w > 0 && c.h > 0 ? NormalMap(c.w, c.h).iwi : NormalMap(4, 4).iwi;
        iwi.resize(iwi.size() - c.cut);
        loaded.Load(iwi);
        loaded.header.Width = std::int16_t(c.w);
        loaded.header.Height = std::int16_t(c.h);
        const std::string base = c.missingFolder ? dir / "missing/map" : dir / c.name;
        EXPECT_FALSE(WriteNormalMap(loaded.session, loaded.header, base.c_str())) << c.name;
        EXPECT_EQ(loaded.session.UndecodableCount, c.undecodable ? 1u : 0u) << c.name;
        EXPECT_EQ(loaded.session.WriteFailedCount, c.undecodable ? 0u : 1u) << c.name;
    }
    EXPECT_TRUE(support::ListFiles(dir.path()).empty());
}
