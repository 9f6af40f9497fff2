// The decode stage's work for one entry: classify it from a peek at its IWI header, read
// its stored bytes and decode its block chain into a DecodedImage. It never writes, prints
// or ends the run; what happened travels with the image to the write stage.
#pragma once

#include "ipak/Archive.h"
#include "ipak/DecodedImage.h"
#include "ipak/IPakFormat.h"
#include "ipak/ReadWindow.h"

#include <cstdint>
#include <vector>

constexpr std::uint32_t BlockHeaderBytes = 128;
constexpr std::uint8_t ChunkRaw = 0x00;
constexpr std::uint8_t ChunkLzo = 0x01;
constexpr std::uint8_t ChunkSkip = 0xCF;
constexpr int MaxChunksPerBlock = 31;
// The stored bytes after the first block header that tell an entry's kind: enough for
// the IWI magic, format, flags and size when the first chunk begins with them.
constexpr std::uint32_t IwiPeekBytes = 13;

// How the decoding of a block chain, or of a part of it, ended.
enum class ChainResult { Decoded, Refused, NeedsLargerBuffer, NeedsWholeChain, NeedsMoreStored };

// One per decoding thread: it owns the buffer for an entry's stored bytes and reads the
// archive only through positioned reads, so several may share one archive.
class EntryReader {
public:
    EntryReader(const IPakArchive& archive, bool exportNormals);
    ~EntryReader();
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // Takes the buffer for the largest entry's stored bytes, once; false when it cannot be had.
    bool Reserve();
    // Fills `image` (whose buffer must be reserved) for entry `index` of the archive.
    void Read(std::int32_t index, DecodedImage& image);
    // The same until `decodedBytes` of the IWI file are decoded: only the stored bytes
    // those take are read. True when it stopped there with more of the chain after it;
    // false when the whole chain was decoded (image.End then ends the data as after
    // Read) or when the outcome is not Decoded.
    bool ReadFront(std::int32_t index, DecodedImage& image, std::uint64_t decodedBytes);
    // The same as far as the 64-byte IWI header: only the chunks of the first block that
    // hold it are read and decoded, so image.Header is valid but the levels are not. The
    // outcome is what Read would have found from those bytes. Needs no Reserve, unless a
    // first block too short for the header makes it decode the whole chain.
    void ReadHeaderOnly(std::int32_t index, DecodedImage& image);
    // Marks `image` as entry `index` left out of the selection, without reading it.
    static void PassOver(std::int32_t index, const IPakArchive& archive, DecodedImage& image);

private:
    // The first block header and the bytes peeked after it, at `Start` in the file.
    struct Front {
        unsigned char Bytes[BlockHeaderBytes + IwiPeekBytes];
        std::uint64_t Start;
    };
    // Reads the front and classifies the entry from the peek; true when it is to be
    // decoded (the outcome is then still to be decided).
    bool Classify(std::int32_t index, DecodedImage& image, Front& front, ReadWindow* window = nullptr);
    ChainResult DecodeFirstChunks(const Front& front, DecodedImage& image);
    void ReadStoredBytes(const IPakEntry& entry, const unsigned char* peeked, std::uint64_t offset,
                         DecodedImage& image);
    std::uint32_t AllStoredBytes(const IPakEntry& entry) const;
    void ReadStoredUpTo(const IPakEntry& entry, const unsigned char* peeked, std::uint64_t offset,
                        std::uint32_t upTo, DecodedImage& image);

    const IPakArchive& archive_;
    const bool exportNormals_;
    unsigned char* stored_ = nullptr;   // an entry's stored bytes after its first header
    std::uint32_t storedCapacity_ = 0;
    std::uint32_t storedBytes_ = 0;     // of the current entry
    std::vector<unsigned char> chunk_;  // one chunk's stored bytes, for header-only reads
    ReadWindow window_;                 // header-only reads go through it
};

// Decodes the chain whose first block header is `firstHeader` and whose remaining stored
// bytes are `stored` (`storedBytes` of them) into image.Buffer, growing it when an image
// does not fit. Leaves image.End one past the decoded data. False when the chain is
// refused, does not fit the largest buffer, or decodes to less than an IWI header.
bool DecodeBlocks(const unsigned char* firstHeader, const unsigned char* stored, std::uint32_t storedBytes,
                  const IPakEntry& entry, DecodedImage& image);
