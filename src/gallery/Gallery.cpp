#include "gallery/Gallery.h"

#include "foundation/Dir.h"
#include "foundation/FileSystem.h"
#include "gallery/GalleryRecords.h"
#include "ipak/IwiHeader.h"
#include "linker/NameLinker.h"
#include "output/OutputSize.h"
#include "platform/Platform.h"
#include "texture/DdsLayout.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

constexpr const char* ThumbnailFolder = "thumbs";

Pell::xStr InOutputFolder(const WriteStage& stage, const char* name)
{
    return Pell::Dir::Join(stage.Settings.OutputDir, name);
}

const char* NoMemory()
{
    return Platform::DescribeProblem(Platform::FileProblem::NoMemory);
}

// Written whole under a temporary name, then renamed: never half a page. On failure
// `reason` says why.
bool WritePage(const Pell::xStr& folder, const Pell::xStr& path, const std::string& page, const char*& reason)
{
    Pell::Dir::PellCreateDirectory(folder.c_str());
    Pell::OutputFile file;
    if (file.Create(path.c_str()) && file.Write(page.data(), page.size()) && file.Commit())
        return true;
    reason = file.FailureReason();
    return false;
}

// The thumbnail's name inside the output folder: the file's, in the thumbnail folder,
// its extension replaced.
std::string ThumbnailNameOf(const std::string& fileName)
{
    return std::string(ThumbnailFolder) + "/" + fileName.substr(0, fileName.rfind('.')) + ".png";
}

// The archive's page, closed on the stage's close pool like every other output of the
// run. A failure there is counted and named by the stage; `reason` says why any other did.
enum class PageWritten { Yes, FailedInPlace, Failed };
PageWritten WriteArchivePage(WriteStage& stage, const Pell::xStr& path, const std::string& page, const char*& reason)
{
    Pell::Dir::PellCreateDirectory(stage.Settings.OutputDir.c_str());
    Pell::OutputFile file;
    if (!stage.Closes.Create(file, path.c_str()) || !file.Write(page.data(), page.size())) {
        reason = file.FailureReason();
        return PageWritten::Failed;
    }
    return PutInPlaceNow(stage, file, OutputKind::Page) ? PageWritten::Yes : PageWritten::FailedInPlace;
}

// A file that failed on the close pool was found after its thumbnail was made: the
// thumbnail goes too, as it does when the writer finds the failure, so the outputs do not
// depend on when a close ends. One that a card still shows (an entry of the same key
// written later) stays.
void RemoveThumbnailsOfNothing(const WriteStage& stage, const std::vector<std::string>& thumbnails,
                               const std::vector<GalleryCard>& shown)
{
    for (const std::string& thumbnail : thumbnails) {
        const bool stillShown = std::any_of(shown.begin(), shown.end(), [&](const GalleryCard& card) {
            return card.NotWritten.empty() && card.ThumbName == thumbnail;
        });
        if (!stillShown)
            Platform::RemoveFile(InOutputFolder(stage, thumbnail.c_str()).c_str());
    }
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

void Gallery::TextureTaken(WriteStage& stage, const WrittenTexture& texture)
{
    const IwiHeader& header = texture.Header;
    const bool normalMap = header.Format == FormatNormal;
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
    card.StoredName = GalleryStoredName(texture.Key, card.FileName, stage.Settings);
    // What the writer writes, and what update mode keeps only at this size.
    card.FileBytes = ExpectedOutputBytes(header);

    if (ChooseThumbnailLevel(header, texture.Available, thumbnailLevel_)) {
        const unsigned char* const end = texture.LevelsEnd - thumbnailLevel_.EndOffset;
        try {
            thumbnailSource_.assign(end - thumbnailLevel_.Bytes, end);
            const std::uint32_t faces = card.CubeMap ? CubeFaces : 1;
            ThumbnailSize(static_cast<std::uint32_t>(thumbnailLevel_.Header.Width) * faces,
                          static_cast<std::uint32_t>(thumbnailLevel_.Header.Height), card.ThumbWidth, card.ThumbHeight);
            card.ThumbName = ThumbnailNameOf(texture.FileName);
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
    if (cards_.empty())
        return;
    GalleryCard& shown = cards_.back();
    // A texture whose file could not be written keeps its card, which says so; it has
    // no thumbnail, as there is nothing to open. Its file is the last one named.
    const bool notWritten = !exported && !stage.NotWritten.empty() &&
                            stage.NotWritten.back().Entry == cardEntries_.back() &&
                            stage.NotWritten.back().FileName == shown.FileName;
    if (!exported && !notWritten)
        return;
    shown_.back() = true;
    if (notWritten) {
        shown.ThumbName.clear();
        thumbnailSource_ = std::vector<unsigned char>();
        return;
    }
    if (shown.ThumbName.empty()) {
        // The data held no level to make it from.
        NoteNotWritten(stage, cardEntries_.back(), ThumbnailNameOf(shown.FileName), NoPictureReason);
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
    for (const PictureFailure& failure : pictures.Failures()) {
        GalleryCard* card = CardOfEntry(failure.Tag);
        if (card == nullptr)
            continue;
        if (failure.Use == PictureUse::Beside)
            card->LinkName = card->FileName;
        else
            card->ThumbName.clear();
    }
}

void Gallery::OutputsFinished(WriteStage& stage)
{
    const Pell::xStr path = InOutputFolder(stage, "index.html");
    const char* reason = NoMemory();
    try {
        // Whenever it was found, a file not written is said on its card.
        std::unordered_multimap<std::int32_t, const NotWrittenFile*> notWritten;
        for (const NotWrittenFile& file : stage.NotWritten)
            notWritten.emplace(file.Entry, &file);
        std::vector<GalleryCard> shown;
        std::vector<std::string> thumbnailsOfNothing;
        for (std::size_t i = 0; i < cards_.size(); ++i) {
            if (!shown_[i])
                continue;
            const auto files = notWritten.equal_range(cardEntries_[i]);
            for (auto file = files.first; file != files.second; ++file)
                if (file->second->FileName == cards_[i].FileName) {
                    cards_[i].NotWritten = file->second->Reason;
                    cards_[i].FileBytes = 0;
                    if (!cards_[i].ThumbName.empty())
                        thumbnailsOfNothing.push_back(std::exchange(cards_[i].ThumbName, std::string()));
                }
            LearnPictureSize(stage.Settings.OutputDir, cards_[i]);
            shown.push_back(std::move(cards_[i]));
        }
        RemoveThumbnailsOfNothing(stage, thumbnailsOfNothing, shown);
        GalleryHeading heading;
        heading.ArchiveName = archiveName_;
        heading.Options = runOptions_;
        heading.RunPage = runPage_;
        heading.Selection = selection_;
        heading.Counts = GalleryCountsOf(stage.Counts, stage.Settings.UseNameLinker);
        // With several archives the run's page searches this one's records, from a file of
        // their own: written first, so the page that links it is never there without them.
        const Pell::xStr records = InOutputFolder(stage, "records.js");
        if (!runPage_.empty() &&
            !WritePage(stage.Settings.OutputDir, records, GalleryRecordsScript(shown), reason)) {
            RefuseWrite(stage, AfterEveryEntry, records.c_str(), reason);
            RefuseWrite(stage, AfterEveryEntry, path.c_str(), reason);
            return;
        }
        const PageWritten written = WriteArchivePage(stage, path, GalleryPageText(heading, shown), reason);
        if (written == PageWritten::Yes)
            pagePath_ = path;
        if (written != PageWritten::Failed)
            return;
    } catch (const std::bad_alloc&) {
        reason = NoMemory();
    }
    RefuseWrite(stage, AfterEveryEntry, path.c_str(), reason);
}

std::string GalleryStoredName(std::uint32_t key, const std::string& fileName, const WriteSettings& settings)
{
    std::string stored;
    if (!settings.UseNameLinker || !FindStoredName(key, stored) || stored == fileName.substr(0, fileName.rfind('.')))
        return std::string();
    return stored;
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

Pell::xStr WriteGalleryTopPage(const Pell::xStr& folder, const std::vector<GalleryArchive>& archives,
                               const char*& reason)
{
    const Pell::xStr path = Pell::Dir::Join(folder, "index.html");
    reason = NoMemory();
    try {
        if (WritePage(folder, path, GalleryTopPageText(archives), reason))
            return path;
    } catch (const std::bad_alloc&) {
        reason = NoMemory();
    }
    return Pell::xStr();
}
