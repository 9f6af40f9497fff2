// Writes the demo archive, and optionally the list of names that pilk-build turns into
// the demo's name database. One texture is left out of the list on purpose, so the demo
// also shows a file named by its key.
#include "demo/DemoTextures.h"
#include "fixture/Fixture.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>

namespace {

constexpr std::uint32_t FirstKey = 1000; // the keys ArchiveOfImages gives

void WriteNameList(const char* path, const std::vector<demo::DemoTexture>& textures)
{
    std::ofstream list(path, std::ios::trunc);
    list << "# The demo archive's texture names: key, then name.\n";
    for (std::size_t i = 0; i < textures.size(); ++i)
        if (!textures[i].name.empty())
            list << FirstKey + i << '\t' << textures[i].name << '\n';
    if (!list.flush())
        throw std::runtime_error(std::string("cannot write ") + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make-demo-archive OUTPUT.ipak [NAMES.txt]\n");
        return 2;
    }
    try {
        const std::vector<demo::DemoTexture> textures = demo::MakeDemoTextures();
        std::vector<fixture::Image> images;
        for (const demo::DemoTexture& texture : textures)
            images.push_back(texture.image);
        fixture::WriteFile(argv[1], fixture::ArchiveOfImages(images));
        if (argc == 3)
            WriteNameList(argv[2], textures);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-archive: %s\n", error.what());
        return 1;
    }
    std::printf("wrote %s\n", argv[1]);
    return 0;
}
