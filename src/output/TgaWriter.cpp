#include "output/TgaWriter.h"

#include "foundation/ByteOrder.h"
#include "foundation/FileSystem.h"
#include "output/OutputKind.h"

#include <cstring>

namespace {

void BuildTgaHeader(unsigned char header[TgaHeaderBytes], const TgaImage& image)
{
    std::memset(header, 0, TgaHeaderBytes);
    header[2] = image.ImageType;
    StoreLE16(header + 12, static_cast<std::uint16_t>(image.Width));
    StoreLE16(header + 14, static_cast<std::uint16_t>(image.Height));
    header[16] = image.BitsPerPixel;
    // Byte 17, the descriptor, stays 0: bottom-left origin and no alpha bits declared,
    // the way the exported maps have always been read.
}

} // namespace

bool WriteTga(const TgaImage& image, const char* path, Pell::ClosePool& closes, std::int32_t entry,
              const char** reason)
{
    if (!image.Complete || image.Pixels == nullptr) {
        // Its pixels could not be had.
        if (reason != nullptr)
            *reason = Platform::DescribeProblem(Platform::FileProblem::NoMemory);
        return false;
    }
    unsigned char header[TgaHeaderBytes];
    BuildTgaHeader(header, image);
    Pell::OutputFile file;
    if (!closes.Create(file, path) || !file.Write(header, sizeof header) || !file.Write(image.Pixels, image.Size)) {
        if (reason != nullptr)
            *reason = file.FailureReason();
        return false;
    }
    closes.CommitReported(file, entry, static_cast<std::uint32_t>(OutputKind::Main));
    return true;
}
