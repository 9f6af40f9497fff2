// The decode stage's work for one entry: classify it from a peek at its IWI header, read
// its stored bytes and decode its block chain into a DecodedImage. It never writes, prints
// or ends the run; what happened travels with the image to the write stage.
#pragma once

#include "ipak/Archive.h"
#include "ipak/DecodedImage.h"
#include "ipak/IPakFormat.h"

#include <cstdint>

constexpr std::uint32_t BlockHeaderBytes = 128;
constexpr std::uint8_t ChunkRaw = 0x00;
constexpr std::uint8_t ChunkLzo = 0x01;
constexpr std::uint8_t ChunkSkip = 0xCF;
constexpr int MaxChunksPerBlock = 31;

// One per decoding thread: it owns the buffer for an entry's stored bytes and reads the
// archive only through positioned reads, so several may share one archive.
class EntryReader {
public:
    EntryReader(const IPakArchive& archive, bool exportNormals);
    ~EntryReader();
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // Takes the buffer for the largest entry's stored bytes; false when it cannot be had.
    bool Reserve();
    // Fills `image` (whose buffer must be reserved) for entry `index` of the archive.
    void Read(std::int32_t index, DecodedImage& image);

private:
    void ReadStoredBytes(const IPakEntry& entry, const unsigned char* peeked, std::uint64_t offset,
                         DecodedImage& image);

    const IPakArchive& archive_;
    const bool exportNormals_;
    unsigned char* stored_ = nullptr;   // an entry's stored bytes after its first header
    std::uint32_t storedCapacity_ = 0;
    std::uint32_t storedBytes_ = 0;     // of the current entry
};

// Decodes the chain whose first block header is `firstHeader` and whose remaining stored
// bytes are `stored` (`storedBytes` of them) into image.Buffer, growing it when an image
// does not fit. Leaves image.End one past the decoded data. False when the chain is
// refused, does not fit the largest buffer, or decodes to less than an IWI header.
bool DecodeBlocks(const unsigned char* firstHeader, const unsigned char* stored, std::uint32_t storedBytes,
                  const IPakEntry& entry, DecodedImage& image);
