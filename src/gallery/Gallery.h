// The gallery of a run: a card and a thumbnail for every exported texture, learnt from the
// write stage as its listener, and the page written from the cards once the run's other
// outputs are done.
#pragma once

#include "foundation/xStr.h"
#include "gallery/GalleryPage.h"
#include "gallery/Thumbnail.h"
#include "output/WriteListener.h"
#include "output/WriteStage.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class Gallery final : public WriteListener {
public:
    // `archiveName` (the archive's file name) and `runOptions` (the options the run was
    // given) head the page; `runPage`, when not empty, is the page of the run's archives
    // relative to this one, which the page links back to; `selection`, with -only, says
    // how many entries the patterns matched ("N of M matched").
    Gallery(std::string archiveName, std::string runOptions, std::string runPage, std::string selection = {});

    bool MakesPictures() const override { return true; }
    // Starts the texture's card and copies its thumbnail's level before the writers
    // consume the levels.
    void TextureTaken(WriteStage& stage, const WrittenTexture& texture) override;
    // Shows the card when the texture counts as exported, and queues its thumbnail (a
    // texture with no level to make one from names it not written); shows it too, without
    // a thumbnail, when the texture's file could not be written.
    void TextureSettled(WriteStage& stage, const SettledTexture& texture) override;
    // Writes index.html into the output folder from the cards shown, as the run's record of
    // files not written leaves them: a card whose file was not written says why, one whose
    // .png was not links to the exported file, one whose thumbnail was not has none. A page
    // that cannot be written is named not written.
    void OutputsFinished(WriteStage& stage) override;

    // The page written; empty when none was.
    const Pell::xStr& PagePath() const { return pagePath_; }

private:
    // A card taken and not yet settled, with its thumbnail's level copied (none when the
    // data held no level to make one from).
    struct TakenCard {
        std::size_t Card = 0;
        ThumbnailLevel Level;
        std::vector<unsigned char> Source;
    };

    GalleryCard* CardOfEntry(std::int32_t entry);
    void QueueThumbnail(WriteStage& stage, const GalleryCard& card, TakenCard& taken, std::int32_t entry);
    void ApplyNotWritten(const std::vector<NotWrittenFile>& files);

    std::string archiveName_;
    std::string runOptions_;
    std::string runPage_;
    std::string selection_;
    // A card for every texture taken, in index order; only those exported are shown.
    std::vector<GalleryCard> cards_;
    std::vector<std::int32_t> cardEntries_;
    std::vector<bool> shown_;
    // The cards taken and not yet settled, oldest first: they settle in the order taken.
    std::deque<TakenCard> taken_;
    bool thumbnailFolderMade_ = false;
    Pell::xStr pagePath_;
};

// A card's StoredName: the name as the database writes it, when the run uses the database
// and it differs from the stem of `fileName`; else empty.
std::string GalleryStoredName(std::uint32_t key, const std::string& fileName, const WriteSettings& settings);
// The counts a gallery shows of a run's WriteCounts.
GalleryCounts GalleryCountsOf(const WriteCounts& counts, bool namesLinked);
// With several archives: writes index.html into `folder`, the output folder of the run,
// linking each archive's page (Folder relative to it, "/"-separated). Returns the page's
// path, empty when it could not be written (`reason` then says why).
Pell::xStr WriteGalleryTopPage(const Pell::xStr& folder, const std::vector<GalleryArchive>& archives,
                               const char*& reason);
