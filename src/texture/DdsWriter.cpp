/*
 * Exports one decoded image. It first decides which of the main file and the .png still need
 * writing. A normal map is then written as .tga through the normal-map decoder; any other image is
 * written as a .dds header followed by its levels. Levels are taken from the top of the decoded
 * buffer downward, and each write lowers session.ImageEnd, so the largest level must lie highest
 * and be written first. Each failure raises a session counter and returns false.
 */
#include "texture/DdsWriter.h"

#include "app/ExportSession.h"
#include "foundation/Dir.h"
#include "foundation/FileSystem.h"
#include "ipak/IwiHeader.h"
#include "texture/AlphaRemoval.h"
#include "texture/DdsHeader.h"
#include "texture/FormatDescriptors.h"
#include "texture/NormalMap.h"
#include "texture/OutputName.h"
#include "texture/PngStage.h"
#include "texture/TgaWriter.h"

namespace {

constexpr int CubeFaces = 6;

// floor(log2(largest side)) + 1: the full chain down to 1 x 1.
std::uint32_t ChainLength(const IwiHeader& header)
{
    std::uint32_t side = static_cast<std::uint32_t>(header.Width > header.Height ? header.Width : header.Height);
    std::uint32_t levels = 0;
    for (; side != 0; side >>= 1)
        ++levels;
    return levels;
}

struct Layout {
    std::uint32_t DeclaredLevels;  // what the header says
    std::uint32_t WrittenLevels;   // what is written (one for a single-level image)
    std::uint64_t TotalBytes;
};

// DeclaredLevels is 0 for a single-level image, yet one level is still written and its bytes
// counted.
Layout PlanLayout(const IwiHeader& header, const FormatDescriptor& descriptor)
{
    Layout layout{};
    if (header.IsCubeMap()) {
        layout.TotalBytes = CubeFaces * LevelSize(header.Width, header.Height, descriptor);
        return layout;
    }
    layout.DeclaredLevels = header.HasSingleLevel() ? 0 : ChainLength(header);
    layout.WrittenLevels = layout.DeclaredLevels ? layout.DeclaredLevels : 1;
    std::uint32_t w = static_cast<std::uint32_t>(header.Width), h = static_cast<std::uint32_t>(header.Height);
    for (std::uint32_t i = 0; i < layout.WrittenLevels; ++i) {
        layout.TotalBytes += LevelSize(w, h, descriptor);
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    return layout;
}

// Takes `bytes` from the top of the decoded data and writes them.
void WriteFromTop(ExportSession& session, Pell::OutputFile& file, std::uint64_t bytes)
{
    // Lowering ImageEnd before the write makes each call take the block just below the one taken
    // before it.
    session.ImageEnd -= bytes;
    file.Write(session.ImageEnd, static_cast<std::size_t>(bytes));
}

void WriteLevels(ExportSession& session, Pell::OutputFile& file, const IwiHeader& header,
                 const FormatDescriptor& descriptor, const Layout& layout)
{
    if (header.IsCubeMap()) {
        // Faces are written from the last stored to the first; cube maps carry no levels.
        const std::uint64_t face = LevelSize(header.Width, header.Height, descriptor);
        for (int i = 0; i < CubeFaces; ++i)
            WriteFromTop(session, file, face);
        return;
    }
    const bool removeAlpha = AlphaRemovalApplies(header, session.RemoveAlpha != 0);
    std::uint32_t w = static_cast<std::uint32_t>(header.Width), h = static_cast<std::uint32_t>(header.Height);
    for (std::uint32_t i = 0; i < layout.WrittenLevels; ++i) {
        const std::uint64_t size = LevelSize(w, h, descriptor);
        if (removeAlpha)
            RemoveLevelAlpha(w, h, session.ImageEnd - size);
        WriteFromTop(session, file, size);
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
}

// Counts the failure and yields false, so a caller can refuse in a single return statement.
bool Refuse(std::uint32_t& counter)
{
    ++counter;
    return false;
}

struct Outputs {
    Pell::xStr Main; // the .dds, or the .tga of a normal map
    Pell::xStr Png;
    bool WriteMain = false;
    bool WritePng = false;
};

// Each file is kept on its own when it exists and update mode is off, so a texture kept
// from an earlier run without -png still gets its .png.
Outputs PlanOutputs(const ExportSession& session, const Pell::xStr& baseName, bool normalMap)
{
    Outputs outputs;
    outputs.Main = baseName;
    outputs.Main += normalMap ? ".tga" : ".dds";
    // Update mode rewrites existing files; otherwise only a missing file is written.
    outputs.WriteMain = session.UpdateExisting || !Pell::Dir::FileExsits(outputs.Main.c_str());
    if (session.Pictures) {
        outputs.Png = baseName;
        outputs.Png += ".png";
        outputs.WritePng = session.UpdateExisting || !Pell::Dir::FileExsits(outputs.Png.c_str());
    }
    return outputs;
}

bool WriteDds(ExportSession& session, const IwiHeader& header, const FormatDescriptor& descriptor,
              const Layout& layout, const char* path)
{
    Pell::OutputFile file;
    if (!file.Create(path))
        return Refuse(session.WriteFailedCount);
    unsigned char ddsHeader[DdsHeaderBytes];
    BuildDdsHeader(ddsHeader, header, layout.DeclaredLevels);
    file.Write(ddsHeader, sizeof ddsHeader);
    WriteLevels(session, file, header, descriptor, layout);
    // A failed commit counts as a write failure, although the levels have already been taken from
    // the buffer.
    if (!file.Commit())
        return Refuse(session.WriteFailedCount);
    return true;
}

bool WriteNormalOutputs(ExportSession& session, const IwiHeader& header, const Outputs& outputs)
{
    // A failed decode returns false without any count being raised here.
    if (!DecodeNormalMap(session, header))
        return false;
    bool exported = true;
    if (outputs.WriteMain && !WriteTga(session.NormalImage, outputs.Main.c_str()))
        exported = Refuse(session.WriteFailedCount);
    // The .png is queued even when the .tga write failed.
    if (outputs.WritePng)
        session.Pictures->AddNormalMap(session.NormalImage, outputs.Png.c_str());
    return exported;
}

} // namespace

bool WriteImage(ExportSession& session, const IPakEntry& entry)
{
    const IwiHeader header = DecodeIwiHeader(session.ImageBuffer);
    const FormatDescriptor* descriptor = FindFormatDescriptor(header.Format);
    Pell::xStr name = ComposeOutputName(session, header.Format, entry.NameKey);
    // The name is composed before these checks. An unknown format or a side that is not positive
    // refuses the image.
    if (descriptor == nullptr || header.Width <= 0 || header.Height <= 0)
        return Refuse(session.UndecodableCount);
    // Normal maps are refused unless the run exports them.
    if (header.Format == FormatNormal && !session.ExportNormals)
        return Refuse(session.UndecodableCount);

    const bool normalMap = header.Format == FormatNormal;
    const Outputs outputs = PlanOutputs(session, name, normalMap);
    // Both files already present and update mode off: the image counts as exported, and nothing is
    // written.
    if (!outputs.WriteMain && !outputs.WritePng)
        return true;
    if (normalMap)
        return WriteNormalOutputs(session, header, outputs);

    const Layout layout = PlanLayout(header, *descriptor);
    const std::uint64_t available = session.DecodedPixelBytes();
    // When the plan needs more bytes than were decoded, the image cannot be written.
    if (layout.TotalBytes > available)
        return Refuse(session.UndecodableCount);

    // The picture is taken from the decoded levels as they stand before the .dds write
    // consumes them.
    const unsigned char* const levelsEnd = session.ImageEnd;
    // Short-circuits to true when only the .png is needed, so no .dds is created.
    const bool exported = !outputs.WriteMain || WriteDds(session, header, *descriptor, layout, outputs.Main.c_str());
    // The picture is given the decoded span and whether alpha removal applies, since the .dds
    // write may already have rewritten those bytes in place.
    if (outputs.WritePng)
        session.Pictures->AddTexture(header, levelsEnd, available, AlphaRemovalApplies(header, session.RemoveAlpha != 0),
                                     outputs.Png.c_str());
    return exported;
}
