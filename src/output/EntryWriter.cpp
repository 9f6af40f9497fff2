#include "output/EntryWriter.h"

#include "foundation/Dir.h"
#include "ipak/IwiHeader.h"
#include "output/DdsWriter.h"
#include "output/NormalMap.h"
#include "output/NotWritten.h"
#include "output/OutputKind.h"
#include "output/OutputName.h"
#include "output/OutputSize.h"
#include "output/WriteStage.h"
#include "texture/AlphaRemoval.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"

namespace {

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

// True when the entry counts as exported, as far as the writers know; `mainInHand` tells
// whether its main file went to the close pool.
bool WriteOutputs(WriteStage& stage, DecodedImage& image, const FormatDescriptor* descriptor, const Pell::xStr& name,
                  bool givenBefore, bool& mainInHand)
{
    const std::int32_t tag = image.Index;
    const IwiHeader& header = image.Header;
    const bool normalMap = header.Format == FormatNormal;
    const EntryOutputs outputs = PlanOutputs(stage, name, header, givenBefore);
    if (!outputs.WriteMain && !outputs.WritePng)
        return true;
    if (normalMap)
        return WriteNormalMap(stage, image, outputs, &mainInHand);

    const DdsLayout layout = PlanDdsLayout(header, *descriptor);
    const std::uint64_t available = image.DecodedPixelBytes();
    if (outputs.WriteMain && layout.TotalBytes > available)
        return RefuseUndecodable(stage);

    // The picture's source is copied before the .dds write consumes the levels. With the
    // .dds kept the entry stays exported; a picture the data is too short for fails alone.
    if (outputs.WritePng)
        stage.Pictures->AddTexture(header, image.End, available, AlphaRemovalApplies(header, stage.Settings.RemoveAlpha),
                                   outputs.Png.c_str(), tag, outputs.PngReplacesEarlier);
    if (!outputs.WriteMain)
        return true;
    const char* reason = "";
    mainInHand = WriteDds(image, *descriptor, layout, AlphaRemovalApplies(header, stage.Settings.RemoveAlpha),
                          outputs.Main.c_str(), stage.Closes, reason);
    return mainInHand || RefuseWrite(stage, tag, OutputKind::Main, outputs.Main.c_str(), reason);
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

EntryWritten WriteImage(WriteStage& stage, DecodedImage& image)
{
    EntryWritten written;
    const IwiHeader& header = image.Header;
    const FormatDescriptor* descriptor = FindFormatDescriptor(header.Format);
    Pell::xStr name = ComposeOutputName(stage, header.Format, image.Entry.NameKey);
    if (descriptor == nullptr || header.Width <= 0 || header.Height <= 0) {
        RefuseUndecodable(stage);
        return written;
    }
    if (header.Format == FormatNormal && !stage.Settings.ExportNormals) {
        RefuseUndecodable(stage);
        return written;
    }
    const bool givenBefore = stage.Names.GiveAgain(name);
    if (!stage.Listeners.empty()) {
        // Listeners see the levels before the writers flip or rewrite them.
        const WrittenTexture texture = RecordOf(stage, image, name);
        for (WriteListener* listener : stage.Listeners)
            listener->TextureTaken(stage, texture);
        written.Told = true;
    }
    written.Exported = WriteOutputs(stage, image, descriptor, name, givenBefore, written.MainInHand);
    return written;
}
