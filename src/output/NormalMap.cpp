/*
 * Exports a normal map. DecodeNormalMap converts the full-size ATI2 level into the stage's shared
 * NormalImage. WriteNormalMap then turns the decode outcome and the requested outputs into a .tga
 * handed to the close pool, a queued .png, or a counted failure.
 */
#include "output/NormalMap.h"

#include "output/NotWritten.h"
#include "output/TgaWriter.h"
#include "platform/Platform.h"
#include "texture/Ati2.h"
#include "texture/FormatDescriptors.h"

NormalDecode DecodeNormalMap(WriteStage& stage, DecodedImage& image)
{
    const IwiHeader& header = image.Header;
    // Checked before the casts below, which would turn a negative size into a huge unsigned one.
    if (header.Width <= 0 || header.Height <= 0)
        return NormalDecode::NotDecodable;
    const std::uint32_t width = static_cast<std::uint32_t>(header.Width);
    const std::uint32_t height = static_cast<std::uint32_t>(header.Height);
    // Only the full-size level, the last in the decoded data, is exported.
    const std::uint64_t levelBytes = LevelSize(width, height, *FindFormatDescriptor(FormatNormal));
    // Data too short for the full-size level is NotDecodable, not a memory problem.
    if (levelBytes > image.DecodedPixelBytes())
        return NormalDecode::NotDecodable;

    ATI2 converter;
    // End minus levelBytes is the start of the top level in the decoded data.
    converter.SetLevel(width, height, image.End - levelBytes, &stage.NormalImage);
    converter.Flip = stage.Settings.FlipNormals;
    if (!converter.PrepareOutput())
        return NormalDecode::NoMemory;
    converter.Convert();
    return NormalDecode::Decoded;
}

bool WriteNormalMap(WriteStage& stage, DecodedImage& image, const EntryOutputs& outputs, bool* mainInHand)
{
    const std::int32_t entry = image.Index;
    const char* const noMemory = Platform::DescribeProblem(Platform::FileProblem::NoMemory);
    const NormalDecode decoded = DecodeNormalMap(stage, image);
    // A failed decode lands here only when the .tga is kept (WriteMain false). When there is a
    // .tga to write, it falls through to the counted failures below.
    if (decoded != NormalDecode::Decoded && !outputs.WriteMain) {
        // With its .tga kept the entry stays exported; only its picture fails.
        RefuseWrite(stage, entry, OutputKind::Picture, outputs.Png.c_str(), decoded == NormalDecode::NoMemory ? noMemory : NoPictureReason);
        return true;
    }
    if (decoded == NormalDecode::NotDecodable)
        return RefuseUndecodable(stage);
    if (decoded == NormalDecode::NoMemory)
        return RefuseWrite(stage, entry, OutputKind::Main, outputs.Main.c_str(), noMemory);
    bool exported = true;
    const char* reason = noMemory;
    if (outputs.WriteMain) {
        const bool inHand = WriteTga(stage.NormalImage, outputs.Main.c_str(), stage.Closes, entry, &reason);
        if (mainInHand != nullptr)
            *mainInHand = inHand;
        if (!inHand)
            exported = RefuseWrite(stage, entry, OutputKind::Main, outputs.Main.c_str(), reason);
    }
    // Reached only after a good decode, so the .png is queued even when the .tga failed.
    if (outputs.WritePng)
        stage.Pictures->AddNormalMap(stage.NormalImage, outputs.Png.c_str(), entry, outputs.PngReplacesEarlier);
    return exported;
}
