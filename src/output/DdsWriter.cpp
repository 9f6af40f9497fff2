#include "output/DdsWriter.h"

#include "foundation/Dir.h"
#include "foundation/FileSystem.h"
#include "ipak/IwiHeader.h"
#include "output/NormalMap.h"
#include "output/OutputKind.h"
#include "output/OutputName.h"
#include "output/OutputSize.h"
#include "output/TgaWriter.h"
#include "texture/AlphaRemoval.h"
#include "texture/DdsHeader.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"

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
    const bool removeAlpha = AlphaRemovalApplies(header, stage.Settings.RemoveAlpha);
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

// Each file is kept on its own when update mode is off, so a texture kept from an earlier
// run without -png still gets its .png. The main file is kept only when it has the size
// this export would give it; a picture's size cannot be known before it is encoded, so a
// picture is kept when it exists. A name an earlier entry of this run was given is
// written again: what stands under it is this run's, and the later entry replaces it.
EntryOutputs PlanOutputs(const WriteStage& stage, const Pell::xStr& baseName, const IwiHeader& header,
                         bool givenBefore)
{
    const bool rewrite = stage.Settings.UpdateExisting || givenBefore;
    EntryOutputs outputs;
    outputs.Main = baseName;
    outputs.Main += OutputExtension(header.Format);
    outputs.WriteMain = rewrite || !HoldsCompleteOutput(outputs.Main.c_str(), header);
    if (stage.Settings.WritePngs) {
        outputs.Png = baseName;
        outputs.Png += ".png";
        outputs.WritePng = rewrite || !Pell::Dir::FileExsits(outputs.Png.c_str());
        outputs.PngReplacesEarlier = givenBefore;
    }
    return outputs;
}

bool WriteDds(WriteStage& stage, DecodedImage& image, const FormatDescriptor& descriptor, const DdsLayout& layout,
              const char* path)
{
    Pell::OutputFile file;
    if (!stage.Closes.Create(file, path))
        return RefuseWrite(stage, image.Index, path, file.FailureReason());
    unsigned char ddsHeader[DdsHeaderBytes];
    BuildDdsHeader(ddsHeader, image.Header, layout.DeclaredLevels);
    file.Write(ddsHeader, sizeof ddsHeader);
    WriteLevels(stage, image, file, image.Header, descriptor, layout);
    if (file.WriteFailed())
        return RefuseWrite(stage, image.Index, path, file.FailureReason()); // the destructor removes it
    // Closed and renamed on the pool's threads; a failure there is counted and named when
    // the stage drains the pool.
    stage.Closes.Commit(file, image.Index, static_cast<std::uint32_t>(OutputKind::Main));
    return true;
}

bool WriteOutputs(WriteStage& stage, DecodedImage& image, const FormatDescriptor* descriptor, const Pell::xStr& name,
                  bool givenBefore)
{
    const std::int32_t tag = image.Index;
    const IwiHeader& header = image.Header;
    const bool normalMap = header.Format == FormatNormal;
    const EntryOutputs outputs = PlanOutputs(stage, name, header, givenBefore);
    if (!outputs.WriteMain && !outputs.WritePng)
        return true;
    if (normalMap)
        return WriteNormalMap(stage, image, outputs);

    const DdsLayout layout = PlanDdsLayout(header, *descriptor);
    const std::uint64_t available = image.DecodedPixelBytes();
    if (outputs.WriteMain && layout.TotalBytes > available)
        return RefuseUndecodable(stage);

    // The picture's source is copied before the .dds write consumes the levels. With the
    // .dds kept the entry stays exported; a picture the data is too short for fails alone.
    if (outputs.WritePng)
        stage.Pictures->AddTexture(header, image.End, available, AlphaRemovalApplies(header, stage.Settings.RemoveAlpha),
                                   outputs.Png.c_str(), tag, outputs.PngReplacesEarlier);
    return !outputs.WriteMain || WriteDds(stage, image, *descriptor, layout, outputs.Main.c_str());
}

WrittenTexture RecordOf(const WriteStage& stage, const DecodedImage& image, const Pell::xStr& baseName)
{
    const IwiHeader& header = image.Header;
    Pell::xStr stem = baseName;
    stem.StripPath();
    WrittenTexture texture;
    texture.Entry = image.Index;
    texture.Key = image.Entry.NameKey;
    texture.Header = header;
    texture.FileName = std::string(stem.c_str()) + OutputExtension(header.Format);
    if (stage.Settings.WritePngs)
        texture.PictureName = std::string(stem.c_str()) + ".png";
    texture.Levels = FileLevelCount(header);
    texture.AlphaRemoved = AlphaRemovalApplies(header, stage.Settings.RemoveAlpha);
    texture.LevelsEnd = image.End;
    texture.Available = image.DecodedPixelBytes();
    return texture;
}

} // namespace

bool WriteImage(WriteStage& stage, DecodedImage& image)
{
    const IwiHeader& header = image.Header;
    const FormatDescriptor* descriptor = FindFormatDescriptor(header.Format);
    Pell::xStr name = ComposeOutputName(stage, header.Format, image.Entry.NameKey);
    if (descriptor == nullptr || header.Width <= 0 || header.Height <= 0)
        return RefuseUndecodable(stage);
    if (header.Format == FormatNormal && !stage.Settings.ExportNormals)
        return RefuseUndecodable(stage);
    const bool givenBefore = stage.Names.GiveAgain(name);
    if (stage.Listeners.empty())
        return WriteOutputs(stage, image, descriptor, name, givenBefore);
    // Listeners see the levels before the writers flip or rewrite them.
    const WrittenTexture texture = RecordOf(stage, image, name);
    for (WriteListener* listener : stage.Listeners)
        listener->TextureTaken(stage, texture);
    const bool exported = WriteOutputs(stage, image, descriptor, name, givenBefore);
    for (WriteListener* listener : stage.Listeners)
        listener->TextureDone(stage, exported);
    return exported;
}
