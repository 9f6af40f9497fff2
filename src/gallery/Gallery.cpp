#include "gallery/Gallery.h"

#include "foundation/Dir.h"
#include "foundation/FileNameRules.h"
#include "foundation/FileSystem.h"
#include "gallery/GalleryRecords.h"
#include "ipak/IwiHeader.h"
#include "linker/NameLinker.h"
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

const char* NoMemory()
{
    return Platform::DescribeProblem(Platform::FileProblem::NoMemory);
}

// Written whole under a temporary name, then put in place by `closes` like every other
// output of the run, and waited for: never half a page, and the summary that follows
// finds it there. On failure `reason` says why. Called once the run's other files are in
// place, so the failures the pool gives back are the page's.
bool WritePage(Pell::ClosePool& closes, const Pell::xStr& folder, const Pell::xStr& path, const std::string& page,
               const char*& reason)
{
    Pell::Dir::PellCreateDirectory(folder.c_str());
    Pell::OutputFile file;
    if (!closes.Create(file, path.c_str()) || !file.Write(page.data(), page.size())) {
        reason = file.FailureReason();
        return false;
    }
    closes.Commit(file, AfterEveryEntry, static_cast<std::uint32_t>(OutputKind::Page));
    const std::vector<Pell::CloseFailure> failures = closes.Drain();
    if (failures.empty())
        return true;
    reason = failures.front().Reason;
    return false;
}

// The thumbnail's name inside the output folder: the file's, in the thumbnail folder,
// its extension replaced.
std::string ThumbnailNameOf(const std::string& fileName)
{
    return std::string(ThumbnailFolder) + "/" + fileName.substr(0, fileName.rfind('.')) + ".png";
}

// The viewer lists the .png with its size, which only its encoder knew: the picture stage
// hands it over, and only a .png kept from an earlier run is looked for on the disk. (The
// exported file's size follows from its header.)
void LearnPictureSize(const WriteStage& stage, GalleryCard& card)
{
    if (card.LinkName == card.FileName)
        return;
    const Pell::xStr path = Pell::Dir::Join(stage.Settings.OutputDir, card.LinkName.c_str());
    const auto written = stage.PictureBytes.find(SameNameKey(path.c_str()));
    if (written != stage.PictureBytes.end())
        card.PictureBytes = written->second;
    else
        Platform::RegularFileSize(path.c_str(), card.PictureBytes);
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

    TakenCard taken;
    taken.Card = cards_.size();
    if (ChooseThumbnailLevel(header, texture.Available, taken.Level)) {
        const unsigned char* const end = texture.LevelsEnd - taken.Level.EndOffset;
        try {
            taken.Source.assign(end - taken.Level.Bytes, end);
            const std::uint32_t faces = card.CubeMap ? CubeFaces : 1;
            ThumbnailSize(static_cast<std::uint32_t>(taken.Level.Header.Width) * faces,
                          static_cast<std::uint32_t>(taken.Level.Header.Height), card.ThumbWidth, card.ThumbHeight);
            card.ThumbName = ThumbnailNameOf(texture.FileName);
        } catch (const std::bad_alloc&) {
            taken.Source = std::vector<unsigned char>();
        }
    }
    cards_.push_back(std::move(card));
    cardEntries_.push_back(texture.Entry);
    shown_.push_back(false);
    taken_.push_back(std::move(taken));
}

void Gallery::TextureSettled(WriteStage& stage, const SettledTexture& texture)
{
    if (taken_.empty())
        return;
    TakenCard taken = std::move(taken_.front());
    taken_.pop_front();
    if (!texture.Exported && !texture.FileNotWritten)
        return;
    shown_[taken.Card] = true;
    GalleryCard& shown = cards_[taken.Card];
    // A texture whose file could not be written keeps its card, which says so; it has
    // no thumbnail, as there is nothing to open.
    if (texture.FileNotWritten) {
        shown.ThumbName.clear();
        return;
    }
    if (shown.ThumbName.empty()) {
        // The data held no level to make it from.
        NoteNotWritten(stage, texture.Entry, OutputKind::Preview, ThumbnailNameOf(shown.FileName), NoPictureReason);
        return;
    }
    QueueThumbnail(stage, shown, taken, texture.Entry);
}

void Gallery::QueueThumbnail(WriteStage& stage, const GalleryCard& card, TakenCard& taken, std::int32_t entry)
{
    const Pell::xStr folder = InOutputFolder(stage, ThumbnailFolder);
    if (!thumbnailFolderMade_)
        thumbnailFolderMade_ = Pell::Dir::PellCreateDirectory(folder.c_str());
    const Pell::xStr path =
        Pell::Dir::Join(folder, card.ThumbName.c_str() + std::char_traits<char>::length(ThumbnailFolder) + 1);
    PictureSource source;
    source.Header = taken.Level.Header;
    source.AlphaRemoved = card.AlphaRemoved;
    source.FlipNormals = stage.Settings.FlipNormals;
    stage.Pictures->AddPicture(MakeThumbnail, PictureUse::Preview, source, taken.Source, path.c_str(), entry);
}

GalleryCard* Gallery::CardOfEntry(std::int32_t entry)
{
    // Cards are taken in index order.
    const auto found = std::lower_bound(cardEntries_.begin(), cardEntries_.end(), entry);
    if (found == cardEntries_.end() || *found != entry)
        return nullptr;
    return &cards_[static_cast<std::size_t>(found - cardEntries_.begin())];
}

// Whenever it was found, a file not written is said on its card.
void Gallery::ApplyNotWritten(const std::vector<NotWrittenFile>& files)
{
    for (const NotWrittenFile& file : files) {
        GalleryCard* card = CardOfEntry(file.Entry);
        if (card == nullptr)
            continue;
        if (file.Kind == OutputKind::Picture) {
            card->LinkName = card->FileName;
        } else if (file.Kind == OutputKind::Preview) {
            card->ThumbName.clear();
        } else if (file.Kind == OutputKind::Main && file.FileName == card->FileName) {
            card->NotWritten = file.Reason;
            card->FileBytes = 0;
        }
    }
}

void Gallery::OutputsFinished(WriteStage& stage)
{
    const Pell::xStr path = InOutputFolder(stage, "index.html");
    const char* reason = NoMemory();
    try {
        ApplyNotWritten(stage.NotWritten);
        std::vector<GalleryCard> shown;
        for (std::size_t i = 0; i < cards_.size(); ++i) {
            if (!shown_[i])
                continue;
            LearnPictureSize(stage, cards_[i]);
            shown.push_back(std::move(cards_[i]));
        }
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
            !WritePage(stage.Closes, stage.Settings.OutputDir, records, GalleryRecordsScript(shown), reason)) {
            RefuseWrite(stage, AfterEveryEntry, OutputKind::Page, records.c_str(), reason);
            RefuseWrite(stage, AfterEveryEntry, OutputKind::Page, path.c_str(), reason);
            return;
        }
        if (WritePage(stage.Closes, stage.Settings.OutputDir, path, GalleryPageText(heading, shown), reason)) {
            pagePath_ = path;
            return;
        }
    } catch (const std::bad_alloc&) {
        reason = NoMemory();
    }
    RefuseWrite(stage, AfterEveryEntry, OutputKind::Page, path.c_str(), reason);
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
        Pell::ClosePool closes;
        if (WritePage(closes, folder, path, GalleryTopPageText(archives), reason))
            return path;
    } catch (const std::bad_alloc&) {
        reason = NoMemory();
    }
    return Pell::xStr();
}
