/*
 * Decodes a normal map's full-size ATI2 level into the session's image and writes it as a Targa.
 * Each refusal is counted in the session counter that names its cause.
 */
#include "texture/NormalMap.h"

#include "app/ExportSession.h"
#include "texture/Ati2.h"
#include "texture/FormatDescriptors.h"
#include "texture/TgaWriter.h"

namespace {

bool Refuse(std::uint32_t& counter)
{
    ++counter;
    return false;
}

} // namespace

bool DecodeNormalMap(ExportSession& session, const IwiHeader& header)
{
    if (header.Width <= 0 || header.Height <= 0)
        return Refuse(session.UndecodableCount);
    const std::uint32_t width = static_cast<std::uint32_t>(header.Width);
    const std::uint32_t height = static_cast<std::uint32_t>(header.Height);
    // Only the full-size level, the last in the decoded data, is exported.
    const std::uint64_t levelBytes = LevelSize(width, height, *FindFormatDescriptor(FormatNormal));
    // A 6 x 6 map is 2 x 2 blocks of 16 bytes, which is 64 bytes, and all of them must lie within
    // the decoded data.
    if (levelBytes > session.DecodedPixelBytes())
        return Refuse(session.UndecodableCount);

    ATI2 converter;
    converter.SetLevel(width, height, session.ImageEnd - levelBytes, &session.NormalImage);
    // A failure to prepare the output is counted as a write failure, not as undecodable data.
    if (!converter.PrepareOutput())
        return Refuse(session.WriteFailedCount);
    converter.Convert();
    return true;
}

bool WriteNormalMap(ExportSession& session, const IwiHeader& header, Pell::xStr baseName)
{
    if (!DecodeNormalMap(session, header))
        return false;
    baseName += ".tga";
    if (!WriteTga(session.NormalImage, baseName.c_str()))
        return Refuse(session.WriteFailedCount);
    return true;
}
