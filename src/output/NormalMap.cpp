#include "output/NormalMap.h"

#include "output/TgaWriter.h"
#include "texture/Ati2.h"
#include "texture/FormatDescriptors.h"

namespace {

bool Refuse(std::uint32_t& counter)
{
    ++counter;
    return false;
}

} // namespace

NormalDecode DecodeNormalMap(WriteStage& stage, DecodedImage& image)
{
    const IwiHeader& header = image.Header;
    if (header.Width <= 0 || header.Height <= 0)
        return NormalDecode::NotDecodable;
    const std::uint32_t width = static_cast<std::uint32_t>(header.Width);
    const std::uint32_t height = static_cast<std::uint32_t>(header.Height);
    // Only the full-size level, the last in the decoded data, is exported.
    const std::uint64_t levelBytes = LevelSize(width, height, *FindFormatDescriptor(FormatNormal));
    if (levelBytes > image.DecodedPixelBytes())
        return NormalDecode::NotDecodable;

    ATI2 converter;
    converter.SetLevel(width, height, image.End - levelBytes, &stage.NormalImage);
    converter.Flip = stage.Settings.FlipNormals;
    if (!converter.PrepareOutput())
        return NormalDecode::NoMemory;
    converter.Convert();
    return NormalDecode::Decoded;
}

bool WriteNormalMap(WriteStage& stage, DecodedImage& image, Pell::xStr baseName)
{
    switch (DecodeNormalMap(stage, image)) {
    case NormalDecode::Decoded: break;
    case NormalDecode::NotDecodable: return Refuse(stage.Counts.Undecodable);
    case NormalDecode::NoMemory: return Refuse(stage.Counts.WriteFailed);
    }
    baseName += ".tga";
    if (!WriteTga(stage.NormalImage, baseName.c_str(), stage.Closes, image.Index))
        return Refuse(stage.Counts.WriteFailed);
    return true;
}
