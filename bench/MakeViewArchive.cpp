// Writes an archive of COUNT square textures of one format and side, each with its full mip
// chain, for the -view benchmark: thumbnails made per second, and the time to a large
// texture's pixels. The same arguments always give the same archive.
//
//   bench-make-view-archive OUT --count N --side S --format dxt1|dxt5
#include "fixture/Fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 8 || std::strcmp(argv[2], "--count") != 0 || std::strcmp(argv[4], "--side") != 0 ||
        std::strcmp(argv[6], "--format") != 0) {
        std::fprintf(stderr, "usage: %s OUT --count N --side S --format dxt1|dxt5\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[3]);
    const int side = std::atoi(argv[5]);
    const std::string format = argv[7];
    if (count <= 0 || side <= 0 || side > 4096 || (format != "dxt1" && format != "dxt5")) {
        std::fprintf(stderr, "a count above 0, a side of 1 to 4096, and dxt1 or dxt5\n");
        return 2;
    }
    using namespace fixture;
    ArchiveDescription archive;
    for (int i = 0; i < count; ++i) {
        const ImageDescription desc =
            Describe(format == "dxt1" ? DXT1 : DXT5, side, side, true, 0, static_cast<std::uint32_t>(i + 1));
        archive.entries.push_back({static_cast<std::uint32_t>(1000 + i), EncodeEntry(MakeImage(desc).iwi)});
    }
    WriteArchive(argv[1], archive);
    return 0;
}
