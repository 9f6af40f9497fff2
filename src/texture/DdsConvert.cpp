/*
 * Binds a converter to one level and sizes its Targa output, reusing the pixel buffer when it is
 * large enough.
 */
#include "texture/DdsConvert.h"

#include "foundation/Memory.h"

namespace {
constexpr std::uint32_t TgaTrueColour = 2;
constexpr std::uint32_t PixelBits = 32;
} // namespace

void DDS_Convert::SetLevel(std::uint32_t width, std::uint32_t height, unsigned char* source, TgaImage* output)
{
    Width = width;
    Height = height;
    Source = source;
    Output = output;
    // Rounds up to whole 4 x 4 blocks in 64 bits, so a side near UINT32_MAX cannot wrap. A width
    // of 5 gives 2 blocks.
    BlocksAcross = static_cast<std::uint32_t>((std::uint64_t{width} + 3) / 4);
    BlocksDown = static_cast<std::uint32_t>((std::uint64_t{height} + 3) / 4);
}

bool DDS_Convert::PrepareOutput()
{
    if (Output == nullptr)
        return true;
    TgaImage& image = *Output;
    image.Height = Height;
    image.Width = Width;
    image.Complete = false;
    image.ImageType = TgaTrueColour;
    image.BitsPerPixel = PixelBits;
    image.BytesPerPixel = PixelBits / 8;
    const std::uint64_t size = std::uint64_t{Width} * image.BytesPerPixel * Height;
    // A size past 32 bits cannot be stored in Size; 65536 x 65536 x 4, for example, is refused
    // here.
    if (size > UINT32_MAX) {
        image.Size = 0;
        return false;
    }
    image.Size = static_cast<std::uint32_t>(size);
    // Capacity only grows, so a smaller level reuses the existing buffer.
    if (image.Capacity >= image.Size && image.Pixels != nullptr)
        return true;
    // The old pixels are of no further use, so they go before the larger block is taken.
    Mem_Free(image.Pixels);
    image.Pixels = static_cast<unsigned char*>(Mem_Alloc(image.Size));
    image.Capacity = image.Pixels != nullptr ? image.Size : 0;
    return image.Pixels != nullptr;
}
