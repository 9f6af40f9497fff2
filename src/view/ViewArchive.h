// One archive that -view serves: opened once, its textures listed from their headers
// alone, and a texture's stored levels read when a request asks for them.
#pragma once

#include "gallery/GalleryPage.h"
#include "ipak/Archive.h"
#include "ipak/DecodedImage.h"
#include "ipak/EntryReader.h"
#include "ipak/IwiHeader.h"
#include "output/WriteStage.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// A texture's decoded IWI data, copied out of the reader that decoded it: the header and
// the bytes of its levels (largest level last), the request's own. `Missing`: bytes of
// the largest levels after Levels, left undecoded because the request needs none of them.
struct LoadedTexture {
    IwiHeader Header{};
    std::vector<unsigned char> Levels;
    std::uint64_t Missing = 0;
};

class ViewArchive {
public:
    explicit ViewArchive(const std::string& path);
    ~ViewArchive();
    ViewArchive(const ViewArchive&) = delete;
    ViewArchive& operator=(const ViewArchive&) = delete;

    // Whether the path names a regular file with the archives' extension: a pipe or a
    // device would be read forever.
    bool IsArchiveFile() const;
    // Opens the archive and reads its index; false when it is not one this tool reads. A
    // failed read throws ArchiveReadFailed, its message printed, as in an export.
    bool Open();
    // Reads every entry's header and makes a card of each texture an export would write,
    // one per key (the last entry of the key in the index, as an export keeps), in index
    // order, named as an export under `settings` names its file. `archiveIndex` goes into
    // each card's thumbnail address. A failed read throws ArchiveReadFailed.
    void ListTextures(std::size_t archiveIndex, const WriteSettings& settings);

    // Reads and decodes the texture of `key` as far as the end of its data, or of its
    // level `level` (0 the largest), or of the level its thumbnail is made from; false
    // when the archive has none or its data does not decode. Safe from any thread: a few
    // readers of its own take turns.
    bool Load(std::uint32_t key, LoadedTexture& texture);
    bool LoadThrough(std::uint32_t key, std::uint32_t level, LoadedTexture& texture);
    bool LoadForThumbnail(std::uint32_t key, LoadedTexture& texture);

    const std::string& Name() const { return name_; }
    const std::vector<GalleryCard>& Cards() const { return cards_; }
    std::int32_t EntryCount() const { return archive_.EntryCount; }

private:
    struct Reader;
    struct Texture {
        std::int32_t Entry;
        IwiHeader Header;
    };
    // `decodedBytes`: where the decode may stop in the IWI data; 0 for all of it.
    bool Load(const Texture& texture, std::uint64_t decodedBytes, LoadedTexture& loaded);
    const Texture* Find(std::uint32_t key) const;
    std::unique_ptr<Reader> TakeReader();
    void GiveBack(std::unique_ptr<Reader> reader);

    IPakArchive archive_;
    std::string name_;
    std::vector<GalleryCard> cards_;
    // Written by ListTextures before the server starts; only read afterwards.
    std::unordered_map<std::uint32_t, Texture> textureOfKey_;
    // The idle readers, each with its buffers: a request takes one and gives it back.
    std::mutex readersLock_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Reader>> idle_;
    std::size_t made_ = 0;
};
