#include "texture/DdsWriter.h"

#include "foundation/FileSystem.h"
#include "ipak/IwiHeader.h"
#include "texture/AlphaRemoval.h"
#include "texture/DdsHeader.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"
#include "texture/NormalMap.h"
#include "texture/OutputName.h"
#include "texture/OutputSize.h"

namespace {

// Takes `bytes` from the top of the decoded data and writes them.
void WriteFromTop(DecodedImage& image, Pell::OutputFile& file, std::uint64_t bytes)
{
    image.End -= bytes;
    file.Write(image.End, static_cast<std::size_t>(bytes));
}

void WriteLevels(const WriteStage& stage, DecodedImage& image, Pell::OutputFile& file, const IwiHeader& header,
                 const FormatDescriptor& descriptor, const DdsLayout& layout)
{
    if (header.IsCubeMap()) {
        // Faces are written from the last stored to the first; cube maps carry no levels.
        const std::uint64_t face = LevelSize(header.Width, header.Height, descriptor);
        for (int i = 0; i < CubeFaces; ++i)
            WriteFromTop(image, file, face);
        return;
    }
    const bool removeAlpha = stage.Settings.RemoveAlpha && header.Format == FormatDXT5 && (header.Flags & IwiFlagRemovableAlpha);
    std::uint32_t w = static_cast<std::uint32_t>(header.Width), h = static_cast<std::uint32_t>(header.Height);
    for (std::uint32_t i = 0; i < layout.WrittenLevels; ++i) {
        const std::uint64_t size = LevelSize(w, h, descriptor);
        if (removeAlpha)
            RemoveLevelAlpha(w, h, image.End - size);
        WriteFromTop(image, file, size);
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
}

bool Refuse(std::uint32_t& counter)
{
    ++counter;
    return false;
}

} // namespace

bool WriteImage(WriteStage& stage, DecodedImage& image)
{
    const IwiHeader& header = image.Header;
    const FormatDescriptor* descriptor = FindFormatDescriptor(header.Format);
    Pell::xStr name = ComposeOutputName(stage, header.Format, image.Entry.NameKey);
    if (descriptor == nullptr || header.Width <= 0 || header.Height <= 0)
        return Refuse(stage.Counts.Undecodable);
    if (header.Format == FormatNormal && !stage.Settings.ExportNormals)
        return Refuse(stage.Counts.Undecodable);

    const bool normalMap = header.Format == FormatNormal;
    const unsigned nameLength = name.Length();
    name += normalMap ? ".tga" : ".dds";
    if (!stage.Settings.UpdateExisting && HoldsCompleteOutput(name.c_str(), header))
        return true;
    if (normalMap) {
        name.Truncate(nameLength);
        return WriteNormalMap(stage, image, name);
    }

    const DdsLayout layout = PlanDdsLayout(header, *descriptor);
    if (layout.TotalBytes > image.DecodedPixelBytes())
        return Refuse(stage.Counts.Undecodable);

    Pell::OutputFile file;
    if (!file.Create(name.c_str()))
        return Refuse(stage.Counts.WriteFailed);
    unsigned char ddsHeader[DdsHeaderBytes];
    BuildDdsHeader(ddsHeader, header, layout.DeclaredLevels);
    file.Write(ddsHeader, sizeof ddsHeader);
    WriteLevels(stage, image, file, header, *descriptor, layout);
    if (!file.Commit())
        return Refuse(stage.Counts.WriteFailed);
    return true;
}
