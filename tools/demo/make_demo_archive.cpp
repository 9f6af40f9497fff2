// Writes a small demo archive: one texture of each exported format, a mip chain, a cube
// map and a normal map, so the tool can be tried without a real archive.
#include "fixture/Fixture.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-archive OUTPUT.ipak\n");
        return 2;
    }
    using namespace fixture;
    try {
        const std::vector<Image> images = {
            MakeImage({DXT1, 0, 256, 128, true, 1, nullptr}),
            MakeImage({DXT3, 0, 64, 64, false, 2, nullptr}),
            MakeImage({DXT5, FlagRemovableAlpha, 128, 128, true, 3, nullptr}),
            MakeImage({RGBA8, 0, 32, 32, true, 4, nullptr}),
            MakeImage({BGR8, 0, 16, 16, false, 5, nullptr}),
            MakeImage({DXT1, FlagCubeMap, 64, 64, false, 6, nullptr}),
            MakeImage({Normal, 0, 64, 64, false, 7, nullptr}),
        };
        WriteFile(argv[1], ArchiveOfImages(images));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-archive: %s\n", error.what());
        return 1;
    }
    std::printf("wrote %s\n", argv[1]);
    return 0;
}
