#include "output/PngOutput.h"

#include "foundation/FileSystem.h"
#include "texture/Picture.h"

#include <new>

namespace {

// The pixels of the picture being encoded: up to a few hundred MiB for the largest
// textures, so each thread keeps its storage rather than allocating it per texture.
thread_local Picture Scratch;

template <typename Build>
bool BuildAndEncode(Build build, EncodedPng& png)
{
    try {
        return build(Scratch) && EncodePng(Scratch, png);
    } catch (const std::bad_alloc&) {
        // A picture too large for the memory at hand fails its .png only.
        Scratch = Picture{};
        return false;
    }
}

} // namespace

bool EncodeTexturePng(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                      bool alphaRemoved, EncodedPng& png)
{
    return BuildAndEncode(
        [&](Picture& picture) { return BuildTexturePicture(header, levelsEnd, available, alphaRemoved, picture); }, png);
}

bool EncodeNormalPng(const TgaImage& image, EncodedPng& png)
{
    return BuildAndEncode([&](Picture& picture) { return BuildNormalPicture(image, picture); }, png);
}

bool WritePngFile(const EncodedPng& png, const char* path)
{
    if (!png.Bytes)
        return false;
    Pell::OutputFile file;
    return file.Create(path) && file.Write(png.Bytes.get(), png.Size) && file.Commit();
}
