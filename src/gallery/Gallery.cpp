#include "gallery/Gallery.h"

#include "foundation/Dir.h"
#include "foundation/FileSystem.h"
#include "gallery/GalleryRecords.h"
#include "ipak/IwiHeader.h"
#include "output/OutputSize.h"
#include "platform/Platform.h"
#include "texture/DdsLayout.h"

#include <algorithm>
#include <new>
#include <utility>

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

// The viewer lists the .png with its size, which only its encoder knew: learnt from the
// disk once the picture threads are done. (The exported file's size follows from its header.)
void LearnPictureSize(const Pell::xStr& folder, GalleryCard& card)
{
    if (card.LinkName != card.FileName)
        Platform::RegularFileSize(Pell::Dir::Join(folder, card.LinkName.c_str()).c_str(), card.PictureBytes);
}

} // namespace

Gallery::Gallery(std::string archiveName, std::string runOptions, std::string runPage, std::string selection)
    : archiveName_(std::move(archiveName)), runOptions_(std::move(runOptions)), runPage_(std::move(runPage)),
      selection_(std::move(selection))
{
}

void Gallery::TextureTaken(WriteStage&, const WrittenTexture& texture)
{
    const IwiHeader& header = texture.Header;
    const bool normalMap = header.Format == FormatNormal;
    // The thumbnail takes the file's name, its extension replaced.
    const std::string stem = texture.FileName.substr(0, texture.FileName.rfind('.'));
    GalleryCard card;
    card.FileName = texture.FileName;
    card.LinkName = texture.PictureName.empty() ? card.FileName : texture.PictureName;
    card.Format = FormatNames[header.Format];
    card.Width = static_cast<std::uint32_t>(header.Width);
    card.Height = static_cast<std::uint32_t>(header.Height);
    card.Levels = texture.Levels;
    card.Key = texture.Key;
    card.CubeMap = header.IsCubeMap() && !normalMap;
    card.NormalMap = normalMap;
    card.AlphaRemoved = texture.AlphaRemoved;
    // What the writer writes, and what update mode keeps only at this size.
    card.FileBytes = ExpectedOutputBytes(header);

    if (ChooseThumbnailLevel(header, texture.Available, thumbnailLevel_)) {
        const unsigned char* const end = texture.LevelsEnd - thumbnailLevel_.EndOffset;
        try {
            thumbnailSource_.assign(end - thumbnailLevel_.Bytes, end);
            const std::uint32_t faces = card.CubeMap ? CubeFaces : 1;
            ThumbnailSize(static_cast<std::uint32_t>(thumbnailLevel_.Header.Width) * faces,
                          static_cast<std::uint32_t>(thumbnailLevel_.Header.Height), card.ThumbWidth, card.ThumbHeight);
            card.ThumbName = std::string(ThumbnailFolder) + "/" + stem + ".png";
        } catch (const std::bad_alloc&) {
            thumbnailSource_ = std::vector<unsigned char>();
        }
    }
    cards_.push_back(std::move(card));
    cardEntries_.push_back(texture.Entry);
    shown_.push_back(false);
}

void Gallery::TextureDone(WriteStage& stage, bool exported)
{
    if (!exported || cards_.empty())
        return;
    shown_.back() = true;
    GalleryCard& shown = cards_.back();
    if (shown.ThumbName.empty()) {
        // The data held no level to make it from.
        ++stage.Counts.WriteFailed;
        return;
    }
    const Pell::xStr folder = InOutputFolder(stage, ThumbnailFolder);
    if (!thumbnailFolderMade_)
        thumbnailFolderMade_ = Pell::Dir::PellCreateDirectory(folder.c_str());
    const Pell::xStr path =
        Pell::Dir::Join(folder, shown.ThumbName.c_str() + std::char_traits<char>::length(ThumbnailFolder) + 1);
    PictureSource source;
    source.Header = thumbnailLevel_.Header;
    source.AlphaRemoved = shown.AlphaRemoved;
    source.FlipNormals = stage.Settings.FlipNormals;
    stage.Pictures->AddPicture(MakeThumbnail, PictureUse::Preview, source, thumbnailSource_, path.c_str(),
                               cardEntries_.back());
}

GalleryCard* Gallery::CardOfEntry(std::int32_t entry)
{
    // Cards are taken in index order.
    const auto found = std::lower_bound(cardEntries_.begin(), cardEntries_.end(), entry);
    if (found == cardEntries_.end() || *found != entry)
        return nullptr;
    return &cards_[static_cast<std::size_t>(found - cardEntries_.begin())];
}

void Gallery::PicturesFinished(WriteStage&, const PngStage& pictures)
{
    for (const std::int32_t entry : pictures.FailedTags(PictureUse::Beside))
        if (GalleryCard* card = CardOfEntry(entry))
            card->LinkName = card->FileName;
    for (const std::int32_t entry : pictures.FailedTags(PictureUse::Preview))
        if (GalleryCard* card = CardOfEntry(entry))
            card->ThumbName.clear();
}

void Gallery::OutputsFinished(WriteStage& stage)
{
    const Pell::xStr path = InOutputFolder(stage, "index.html");
    try {
        std::vector<GalleryCard> shown;
        for (std::size_t i = 0; i < cards_.size(); ++i)
            if (shown_[i]) {
                LearnPictureSize(stage.Settings.OutputDir, cards_[i]);
                shown.push_back(std::move(cards_[i]));
            }
        GalleryHeading heading;
        heading.ArchiveName = archiveName_;
        heading.Options = runOptions_;
        heading.RunPage = runPage_;
        heading.Selection = selection_;
        heading.Counts = GalleryCountsOf(stage.Counts, stage.Settings.UseNameLinker);
        const Pell::xStr records = InOutputFolder(stage, "records.js");
        if (WritePage(stage.Settings.OutputDir, records, GalleryRecordsScript(shown)) &&
            WritePage(stage.Settings.OutputDir, path, GalleryPageText(heading, shown))) {
            pagePath_ = path;
            return;
        }
    } catch (const std::bad_alloc&) {
    }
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
