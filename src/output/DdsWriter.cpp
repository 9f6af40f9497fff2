/*
 * Writes one ordinary texture's .dds: the built header, then each level taken off the top of the
 * decoded buffer, largest first, with image.End lowered past every level written. The file is
 * created through the close pool and committed only when no write failed.
 */
#include "output/DdsWriter.h"

#include "foundation/FileSystem.h"
#include "output/OutputKind.h"
#include "texture/AlphaRemoval.h"
#include "texture/DdsHeader.h"

namespace {

// Takes `bytes` from the top of the decoded data and writes them.
void WriteFromTop(DecodedImage& image, Pell::OutputFile& file, std::uint64_t bytes)
{
    // End is lowered first, so it then marks the start of the bytes written, which is where the
    // next, smaller level ends.
    image.End -= bytes;
    file.Write(image.End, static_cast<std::size_t>(bytes));
}

void WriteLevels(DecodedImage& image, Pell::OutputFile& file, const FormatDescriptor& descriptor,
                 const DdsLayout& layout, bool removeAlpha)
{
    const IwiHeader& header = image.Header;
    if (header.IsCubeMap()) {
        // Faces are written from the last stored to the first; cube maps carry no levels.
        const std::uint64_t face = LevelSize(header.Width, header.Height, descriptor);
        for (int i = 0; i < CubeFaces; ++i)
            WriteFromTop(image, file, face);
        return;
    }
    std::uint32_t w = static_cast<std::uint32_t>(header.Width), h = static_cast<std::uint32_t>(header.Height);
    // Each level halves, rounding up so no side reaches 0: 5x3, then 3x2, 2x1 and 1x1.
    for (std::uint32_t i = 0; i < layout.WrittenLevels; ++i) {
        const std::uint64_t size = LevelSize(w, h, descriptor);
        // The alpha is rewritten in place in the decoded buffer before that level is written.
        if (removeAlpha)
            RemoveLevelAlpha(w, h, image.End - size);
        WriteFromTop(image, file, size);
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
}

} // namespace

bool WriteDds(DecodedImage& image, const FormatDescriptor& descriptor, const DdsLayout& layout, bool removeAlpha,
              const char* path, Pell::ClosePool& closes, const char*& reason)
{
    Pell::OutputFile file;
    if (!closes.Create(file, path)) {
        reason = file.FailureReason();
        return false;
    }
    unsigned char ddsHeader[DdsHeaderBytes];
    BuildDdsHeader(ddsHeader, image.Header, layout.DeclaredLevels);
    file.Write(ddsHeader, sizeof ddsHeader);
    WriteLevels(image, file, descriptor, layout, removeAlpha);
    if (file.WriteFailed()) {
        reason = file.FailureReason();
        return false; // the destructor removes it
    }
    closes.CommitReported(file, image.Index, static_cast<std::uint32_t>(OutputKind::Main));
    return true;
}
