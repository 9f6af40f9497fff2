/*
 * Reads one archive for the viewer. Open reads its header and index, ListTextures reads each
 * entry's header once to keep one servable texture per key and build its gallery card, and the
 * Load methods decode a texture on demand. Each load borrows one of at most two pooled readers,
 * each with its own buffers.
 */
#include "view/ViewArchive.h"

#include "gallery/Gallery.h"
#include "gallery/Thumbnail.h"
#include "ipak/Container.h"
#include "ipak/FatalErrors.h"
#include "output/OutputSize.h"
#include "report/EntryListing.h"
#include "texture/AlphaRemoval.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"
#include "view/TextureLevels.h"

#include <limits>

namespace {

// Two readers let a thumbnail and a full level of one archive decode at once; more would
// only hold more buffers on a machine of few processors.
constexpr std::size_t ReadersPerArchive = 2;

// A texture counts only when it decoded, has nonzero width and height, and its format has a
// descriptor; other entries get no card and no key.
bool Servable(const DecodedImage& image)
{
    return image.Outcome == DecodeOutcome::Decoded && image.Header.Width > 0 && image.Header.Height > 0 &&
           FindFormatDescriptor(image.Header.Format) != nullptr;
}

std::string ThumbAddress(std::size_t archive, std::uint32_t key)
{
    // The address the page fetches a thumbnail from: archive 0 with key 42 gives thumb?a=0&k=42.
    return "thumb?a=" + std::to_string(archive) + "&k=" + std::to_string(key);
}

} // namespace

struct ViewArchive::Reader {
    // Each reader owns its own EntryReader and the DecodedImage it decodes into, so one request's
    // buffers never mix with another's.
    explicit Reader(const IPakArchive& archive) : Entries(archive, true) {}
    EntryReader Entries;
    DecodedImage Image;
};

ViewArchive::ViewArchive(const std::string& path) : archive_(path.c_str())
{
    name_ = path.substr(Platform::LastNameStart(path));
}

ViewArchive::~ViewArchive() = default;

bool ViewArchive::IsArchiveFile() const
{
    std::uint64_t size = 0;
    return Platform::RegularFileSize(archive_.Path.c_str(), size) && HasIPakExtension(archive_);
}

bool ViewArchive::Open()
{
    archive_.File = Platform::OpenForReadingShared(archive_.Path.c_str());
    return archive_.File != Platform::InvalidFile && ReadHeader(archive_) && ReadEntryIndex(archive_);
}

void ViewArchive::ListTextures(std::size_t archiveIndex, const WriteSettings& settings)
{
    // Normal maps are shown whether or not an export would take them (-n).
    WriteSettings named = settings;
    named.ExportNormals = true;
    OutputStems stems;
    stems.Plan(archive_, named);
    EntryReader reader(archive_, true);
    DecodedImage image;
    std::vector<std::int32_t> kept;
    std::vector<IwiHeader> headers;
    std::vector<EntryListing> listings;
    std::unordered_map<std::uint32_t, std::size_t> placeOfKey;
    for (std::int32_t i = 0; i < archive_.EntryCount; ++i) {
        // Only the header is read, so listing decodes no level data; a failed read goes to
        // ReadError.
        reader.ReadHeaderOnly(i, image);
        if (image.Outcome == DecodeOutcome::ReadFailed)
            ReadError(image.ReadErrorCode);
        if (!Servable(image))
            continue;
        // emplace tells a new key from a repeat, returning the earlier slot on a repeat. If key K
        // is at entries 3 and 9, entry 9's index, header and listing overwrite the slot entry 3
        // took, so the card keeps entry 3's place but describes entry 9.
        const auto placed = placeOfKey.emplace(image.Entry.NameKey, kept.size());
        if (!placed.second) {
            // A later entry of the key replaces the earlier one, in the earlier's place.
            const std::size_t at = placed.first->second;
            kept[at] = i;
            headers[at] = image.Header;
            listings[at] = DescribeEntry(image, named, stems);
            continue;
        }
        kept.push_back(i);
        headers.push_back(image.Header);
        listings.push_back(DescribeEntry(image, named, stems));
    }
    for (std::size_t at = 0; at < kept.size(); ++at)
        textureOfKey_.emplace(listings[at].Key, Texture{kept[at], headers[at]});
    cards_.reserve(kept.size());
    for (std::size_t at = 0; at < kept.size(); ++at) {
        const IwiHeader& header = headers[at];
        GalleryCard card;
        card.FileName = listings[at].File;
        card.LinkName = card.FileName;
        card.StoredName = GalleryStoredName(listings[at].Key, card.FileName, named);
        card.Format = FormatNames[header.Format];
        card.Width = static_cast<std::uint32_t>(header.Width);
        card.Height = static_cast<std::uint32_t>(header.Height);
        card.Levels = ServedLevelCount(header);
        card.Key = listings[at].Key;
        card.NormalMap = header.Format == FormatNormal;
        card.CubeMap = header.IsCubeMap() && !card.NormalMap;
        card.AlphaRemoved = AlphaRemovalApplies(header, settings.RemoveAlpha);
        card.FileBytes = ExpectedOutputBytes(header);
        ThumbnailLevel level;
        // The largest uint64 is passed as the limit, so the level chosen depends on the header
        // alone; a card with no chosen level gets no thumbnail size or address.
        if (ChooseThumbnailLevel(header, std::numeric_limits<std::uint64_t>::max(), level)) {
            const std::uint32_t faces = card.CubeMap ? CubeFaces : 1;
            // The width passed is the level's width times the face count, so a 64 x 64 face of a
            // cube map gives 384 x 64.
            ThumbnailSize(static_cast<std::uint32_t>(level.Header.Width) * faces,
                          static_cast<std::uint32_t>(level.Header.Height), card.ThumbWidth, card.ThumbHeight);
            card.ThumbUrl = ThumbAddress(archiveIndex, card.Key);
        }
        cards_.push_back(std::move(card));
    }
}

std::unique_ptr<ViewArchive::Reader> ViewArchive::TakeReader()
{
    std::unique_lock<std::mutex> lock(readersLock_);
    // A new reader is made only when none is idle and fewer than two exist. It is built after
    // unlocking so that its construction does not hold up GiveBack.
    if (idle_.empty() && made_ < ReadersPerArchive) {
        ++made_;
        lock.unlock();
        return std::make_unique<Reader>(archive_);
    }
    readerFree_.wait(lock, [this] { return !idle_.empty(); });
    std::unique_ptr<Reader> reader = std::move(idle_.back());
    idle_.pop_back();
    return reader;
}

void ViewArchive::GiveBack(std::unique_ptr<Reader> reader)
{
    {
        const std::lock_guard<std::mutex> lock(readersLock_);
        idle_.push_back(std::move(reader));
    }
    readerFree_.notify_one();
}

const ViewArchive::Texture* ViewArchive::Find(std::uint32_t key) const
{
    const auto found = textureOfKey_.find(key);
    return found == textureOfKey_.end() ? nullptr : &found->second;
}

bool ViewArchive::Load(std::uint32_t key, LoadedTexture& texture)
{
    const Texture* const found = Find(key);
    return found != nullptr && Load(*found, 0, texture);
}

bool ViewArchive::LoadThrough(std::uint32_t key, std::uint32_t level, LoadedTexture& texture)
{
    const Texture* const found = Find(key);
    return found != nullptr && Load(*found, DecodedBytesThrough(found->Header, level), texture);
}

bool ViewArchive::LoadForThumbnail(std::uint32_t key, LoadedTexture& texture)
{
    const Texture* const found = Find(key);
    return found != nullptr && Load(*found, DecodedBytesForThumbnail(found->Header), texture);
}

bool ViewArchive::Load(const Texture& wanted, std::uint64_t decodedBytes, LoadedTexture& texture)
{
    std::unique_ptr<Reader> reader = TakeReader();
    bool loaded = false;
    // If either Reserve returns false nothing is decoded, but the reader is still returned below.
    if (reader->Entries.Reserve() && reader->Image.Reserve()) {
        // A read error of the file is told by the answer, not by ending the server.
        bool stopped = false;
        // A decodedBytes of 0 asks for a full Read; otherwise ReadFront may stop early, and
        // stopped records whether it did.
        if (decodedBytes == 0)
            reader->Entries.Read(wanted.Entry, reader->Image);
        else
            stopped = reader->Entries.ReadFront(wanted.Entry, reader->Image, decodedBytes);
        const DecodedImage& image = reader->Image;
        if (Servable(image)) {
            // A stopped decode keeps the levels up to the one asked for; those after it
            // are missing. The last chunk decoded may have run past that level's end.
            const unsigned char* const end = stopped ? image.Buffer + decodedBytes : image.End;
            texture.Header = image.Header;
            texture.Missing = stopped ? FullDecodedBytes(image.Header) - decodedBytes : 0;
            try {
                // The bytes are copied so that the reader can go back to the pool. An allocation
                // failure leaves loaded false instead of ending the server.
                texture.Levels.assign(static_cast<const unsigned char*>(image.Buffer) + IwiHeaderBytes, end);
                loaded = true;
            } catch (const std::bad_alloc&) {
            }
        }
    }
    // The reader is given back on every path, failed reserves and decodes included, because a
    // reader that is never returned would shrink the pool for good.
    GiveBack(std::move(reader));
    return loaded;
}
