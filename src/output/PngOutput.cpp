/*
 * Builds a texture's or a normal map's picture in the calling thread's scratch and encodes it as
 * PNG; both share one wrapper that turns running out of memory into a false result.
 */
#include "output/PngOutput.h"

#include <new>

namespace {

template <typename Build>
bool BuildAndEncode(Build build, Picture& scratch, EncodedPng& png)
{
    try {
        // Encoding runs only after the build succeeds; either one failing gives false.
        return build(scratch) && EncodePng(scratch, png);
    } catch (const std::bad_alloc&) {
        // A picture too large for the memory at hand fails its .png only.
        scratch = Picture{};
        return false;
    }
}

} // namespace

bool EncodeTexturePng(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                      bool alphaRemoved, Picture& scratch, EncodedPng& png)
{
    return BuildAndEncode(
        [&](Picture& picture) { return BuildTexturePicture(header, levelsEnd, available, alphaRemoved, picture); },
        scratch, png);
}

bool EncodeNormalPng(const TgaImage& image, Picture& scratch, EncodedPng& png)
{
    return BuildAndEncode([&](Picture& picture) { return BuildNormalPicture(image, picture); }, scratch, png);
}
