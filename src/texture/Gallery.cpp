/*
 * Keeps the gallery of an export run. Each texture about to be written gets a card in stage.Cards,
 * a matching CardShown flag, and a copy of its thumbnail's source level in the stage. Closing an
 * exported card shows it and queues that copy with the PNG stage. ForgetFailedPictures then undoes
 * links to pictures the PNG stage failed, and WriteGalleryPage turns the shown cards into
 * index.html.
 */
#include "texture/Gallery.h"

#include "foundation/Dir.h"
#include "foundation/FileSystem.h"
#include "ipak/IwiHeader.h"
#include "texture/AlphaRemoval.h"
#include "texture/DdsLayout.h"
#include "texture/OutputName.h"
#include "texture/Thumbnail.h"

#include <new>

namespace {

constexpr const char* ThumbnailFolder = "thumbs";

Pell::xStr InOutputFolder(const WriteStage& stage, const char* name)
{
    return Pell::Dir::Join(stage.Settings.OutputDir, name);
}

// Written whole under a temporary name, then renamed: never half a page.
bool WritePage(const Pell::xStr& folder, const Pell::xStr& path, const std::string& page)
{
    Pell::Dir::PellCreateDirectory(folder.c_str());
    Pell::OutputFile file;
    return file.Create(path.c_str()) && file.Write(page.data(), page.size()) && file.Commit();
}

} // namespace

std::int32_t OpenGalleryCard(WriteStage& stage, const DecodedImage& image, const Pell::xStr& baseName)
{
    const IwiHeader& header = image.Header;
    const bool normalMap = header.Format == FormatNormal;
    Pell::xStr fileName = baseName;
    fileName.StripPath();
    const std::string name = fileName.c_str();
    GalleryCard card;
    // FileName is the exported file. LinkName points at the .png when pictures are written, and
    // ForgetFailedPictures turns it back to FileName if that .png fails.
    card.FileName = name + OutputExtension(header.Format);
    card.LinkName = stage.Settings.WritePngs ? name + ".png" : card.FileName;
    card.Format = FormatNames[header.Format];
    card.Width = static_cast<std::uint32_t>(header.Width);
    card.Height = static_cast<std::uint32_t>(header.Height);
    card.Levels = FileLevelCount(header);
    card.Key = image.Entry.NameKey;
    card.CubeMap = header.IsCubeMap() && !normalMap;
    card.NormalMap = normalMap;
    card.AlphaRemoved = AlphaRemovalApplies(header, stage.Settings.RemoveAlpha);

    ThumbnailLevel& level = stage.ThumbnailSourceLevel;
    if (ChooseThumbnailLevel(header, image.DecodedPixelBytes(), level)) {
        // The bytes are copied while the decoded levels are still intact. For a cube map,
        // ThumbnailSize is given the width of all faces side by side.
        const unsigned char* const end = image.End - level.EndOffset;
        try {
            stage.ThumbnailSource.assign(end - level.Bytes, end);
            const std::uint32_t faces = card.CubeMap ? CubeFaces : 1;
            ThumbnailSize(static_cast<std::uint32_t>(level.Header.Width) * faces,
                          static_cast<std::uint32_t>(level.Header.Height), card.ThumbWidth, card.ThumbHeight);
            card.ThumbName = std::string(ThumbnailFolder) + "/" + name + ".png";
        } catch (const std::bad_alloc&) {
            stage.ThumbnailSource = std::vector<unsigned char>();
        }
    }
    stage.Cards.push_back(std::move(card));
    stage.CardShown.push_back(false);
    return static_cast<std::int32_t>(stage.Cards.size() - 1);
}

void CloseGalleryCard(WriteStage& stage, std::int32_t card, bool exported)
{
    // A texture that was not exported keeps its card, but the card is left out of the page.
    if (!exported)
        return;
    stage.CardShown[static_cast<std::size_t>(card)] = true;
    GalleryCard& shown = stage.Cards[static_cast<std::size_t>(card)];
    if (shown.ThumbName.empty()) {
        // The data held no level to make it from.
        ++stage.Counts.WriteFailed;
        return;
    }
    const Pell::xStr folder = InOutputFolder(stage, ThumbnailFolder);
    // The flag is set only when creation succeeds, so a failed attempt is retried at the next
    // card.
    if (!stage.ThumbnailFolderMade)
        stage.ThumbnailFolderMade = Pell::Dir::PellCreateDirectory(folder.c_str());
    // ThumbName is relative to the page, as the folder name, a slash and the file. Skipping the
    // folder name and its slash leaves the file name, which is joined to the folder on disk.
    const Pell::xStr path =
        Pell::Dir::Join(folder, shown.ThumbName.c_str() + std::char_traits<char>::length(ThumbnailFolder) + 1);
    // AddThumbnail swaps ThumbnailSource with the job's buffer, so the stage's copy moves into the
    // job without being copied again.
    stage.Pictures->AddThumbnail(stage.ThumbnailSourceLevel, stage.ThumbnailSource, shown.AlphaRemoved, path.c_str(),
                                 card);
}

void ForgetFailedPictures(WriteStage& stage, const PngStage& pictures)
{
    // Card numbers reported by the PNG stage are range-checked against Cards before a link is
    // changed.
    for (const std::int32_t card : pictures.FailedPictureCards())
        if (card >= 0 && static_cast<std::size_t>(card) < stage.Cards.size())
            stage.Cards[static_cast<std::size_t>(card)].LinkName = stage.Cards[static_cast<std::size_t>(card)].FileName;
    for (const std::int32_t card : pictures.FailedThumbnailCards())
        if (card >= 0 && static_cast<std::size_t>(card) < stage.Cards.size())
            stage.Cards[static_cast<std::size_t>(card)].ThumbName.clear();
}

void WriteGalleryPage(WriteStage& stage)
{
    const Pell::xStr path = InOutputFolder(stage, "index.html");
    try {
        std::vector<GalleryCard> shown;
        // Shown cards are moved out of stage.Cards, so the page is written once, after every card
        // is closed and ForgetFailedPictures has run.
        for (std::size_t i = 0; i < stage.Cards.size(); ++i)
            if (stage.CardShown[i])
                shown.push_back(std::move(stage.Cards[i]));
        GalleryHeading heading;
        heading.ArchiveName = stage.Settings.ArchiveName;
        heading.Options = stage.Settings.RunOptions;
        heading.RunPage = stage.Settings.RunPage;
        heading.Counts = GalleryCountsOf(stage.Counts, stage.Settings.UseNameLinker);
        if (WritePage(stage.Settings.OutputDir, path, GalleryPageText(heading, shown))) {
            stage.GalleryPath = path;
            return;
        }
    } catch (const std::bad_alloc&) {
    }
    // Reached on a failed write or on running out of memory; GalleryPath then stays as it was.
    ++stage.Counts.WriteFailed;
}

GalleryCounts GalleryCountsOf(const WriteCounts& counts, bool namesLinked)
{
    GalleryCounts shown;
    shown.Exported = counts.Exported;
    shown.Linked = counts.Linked;
    shown.WriteFailed = counts.WriteFailed;
    shown.Undecodable = counts.Undecodable;
    shown.NamesLinked = namesLinked;
    return shown;
}

Pell::xStr WriteGalleryTopPage(const Pell::xStr& folder, const std::vector<GalleryArchive>& archives)
{
    const Pell::xStr path = Pell::Dir::Join(folder, "index.html");
    try {
        if (WritePage(folder, path, GalleryTopPageText(archives)))
            return path;
    } catch (const std::bad_alloc&) {
    }
    return Pell::xStr();
}
