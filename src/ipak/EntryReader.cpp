#include "ipak/EntryReader.h"

#include "foundation/ByteOrder.h"
#include "foundation/Memory.h"
#include "ipak/IwiHeader.h"

#include <cstring>
#include <lzo1x.h>

namespace {

constexpr std::uint32_t PeekBytes = IwiPeekBytes;

// The walk over one chain: the block header in hand and the stored bytes it reads.
// `Complete`: StoredBytes are all the entry has; else a walk past them needs more read.
// `StopAt`: the walk ends once this many bytes are decoded (0: at the chain's end).
struct Chain {
    unsigned char Header[BlockHeaderBytes];
    const unsigned char* Stored;
    std::uint32_t StoredBytes;
    bool Complete = true;
    std::uint64_t StopAt = 0;
    bool Stopped = false; // the walk ended at StopAt with more of the chain after it
};

// Finds "IWi" in the peeked bytes. It normally stands one byte in (after the first byte
// of an LZO stream); a first chunk stored raw puts it at the very start, and the bytes
// are then moved one later so the fields sit at the same positions either way.
bool LocateIwiMagic(unsigned char (&peek)[PeekBytes])
{
    if (peek[1] == 'I' && peek[2] == 'W' && peek[3] == 'i')
        return true;
    if (peek[0] == 'I' && peek[1] == 'W' && peek[2] == 'i') {
        std::memmove(peek + 1, peek, PeekBytes - 1);
        return true;
    }
    return false;
}

// Decodes one chunk's stored bytes to image.End; `produced` receives the bytes written.
ChainResult DecodeChunk(DecodedImage& image, const unsigned char* stored, std::uint32_t storedSize,
                        std::uint8_t kind, std::uint64_t& produced)
{
    const std::uint64_t room = image.BufferBytes - static_cast<std::uint64_t>(image.End - image.Buffer);
    produced = 0;
    if (kind == ChunkRaw) {
        if (storedSize > room)
            return ChainResult::NeedsLargerBuffer;
        std::memcpy(image.End, stored, storedSize);
        produced = storedSize;
        return ChainResult::Decoded;
    }
    if (kind == ChunkLzo) {
        lzo_uint outLength = static_cast<lzo_uint>(room);
        const int result = lzo1x_decompress_safe(stored, storedSize, image.End, &outLength, nullptr);
        if (result == LZO_E_OUTPUT_OVERRUN)
            return ChainResult::NeedsLargerBuffer;
        // Trailing bytes after the end marker are harmless; every other code is damage.
        if (result != LZO_E_OK && result != LZO_E_INPUT_NOT_CONSUMED)
            return ChainResult::Refused;
        produced = outLength;
        return ChainResult::Decoded;
    }
    return ChainResult::Decoded; // ChunkSkip: the stored bytes are passed over
}

bool IsKnownChunk(const unsigned char* command)
{
    const std::uint8_t kind = command[3];
    if (kind == ChunkSkip)
        return command[2] == 0;
    return kind == ChunkRaw || kind == ChunkLzo;
}

// Whether chunk `c` of the block in hand is the chain's last with data, `consumed` bytes
// of the entry having been walked through up to the chunk's end.
bool IsLastChunk(const Chain& chain, int c, std::uint64_t consumed, const IPakEntry& entry)
{
    for (int next = c + 1; next < chain.Header[3]; ++next) {
        const unsigned char* command = chain.Header + 4 + 4 * next;
        if (command[3] != ChunkSkip)
            return false;
        consumed += LoadLE16(command);
    }
    const std::uint64_t fill = consumed % BlockHeaderBytes ? BlockHeaderBytes - consumed % BlockHeaderBytes : 0;
    return consumed + fill + BlockHeaderBytes >= entry.Size;
}

ChainResult DecodeChain(Chain& chain, const IPakEntry& entry, DecodedImage& image)
{
    image.End = image.Buffer;
    chain.Stopped = false;
    std::uint64_t source = 0;   // offset into the stored bytes
    std::uint64_t consumed = BlockHeaderBytes;
    for (;;) {
        const int chunks = chain.Header[3];
        if (chunks > MaxChunksPerBlock)
            return ChainResult::Refused;
        std::uint64_t total = 0;
        for (int c = 0; c < chunks; ++c) {
            const unsigned char* command = chain.Header + 4 + 4 * c;
            const std::int16_t storedSize = LoadLE16Signed(command);
            if (storedSize < 0 || !IsKnownChunk(command))
                return ChainResult::Refused;
            const std::uint32_t size = static_cast<std::uint32_t>(storedSize);
            if (size > chain.StoredBytes || source > chain.StoredBytes - size)
                return chain.Complete ? ChainResult::Refused : ChainResult::NeedsMoreStored;
            std::uint64_t produced = 0;
            const ChainResult result = DecodeChunk(image, chain.Stored + source, size, command[3], produced);
            if (result != ChainResult::Decoded)
                return result;
            image.End += produced;
            source += size;
            total += size;
            if (chain.StopAt != 0 && static_cast<std::uint64_t>(image.End - image.Buffer) >= chain.StopAt &&
                !IsLastChunk(chain, c, consumed + total, entry)) {
                chain.Stopped = true;
                return ChainResult::Decoded;
            }
        }
        const std::uint64_t fill = total % BlockHeaderBytes ? BlockHeaderBytes - total % BlockHeaderBytes : 0;
        source += fill;
        consumed += total + fill + BlockHeaderBytes;
        if (consumed >= entry.Size)
            return ChainResult::Decoded;
        // The next block's header is inside the entry's own stored bytes.
        if (source > chain.StoredBytes || chain.StoredBytes - source < BlockHeaderBytes)
            return chain.Complete ? ChainResult::Refused : ChainResult::NeedsMoreStored;
        std::memcpy(chain.Header, chain.Stored + source, BlockHeaderBytes);
        source += BlockHeaderBytes;
    }
}

void Fail(DecodedImage& image)
{
    image.Outcome = DecodeOutcome::ReadFailed;
    image.ReadErrorCode = Platform::LastError();
}

// Walks the chain from its first block header, again from the start whenever the image
// outgrows its buffer (a rare image larger than the buffer).
ChainResult DecodeGrowing(const unsigned char* firstHeader, Chain& chain, const IPakEntry& entry,
                          DecodedImage& image)
{
    for (;;) {
        std::memcpy(chain.Header, firstHeader, BlockHeaderBytes);
        const ChainResult result = DecodeChain(chain, entry, image);
        if (result != ChainResult::NeedsLargerBuffer)
            return result;
        if (!image.Grow())
            return ChainResult::Refused;
    }
}

} // namespace

bool DecodeBlocks(const unsigned char* firstHeader, const unsigned char* stored, std::uint32_t storedBytes,
                  const IPakEntry& entry, DecodedImage& image)
{
    Chain chain{};
    chain.Stored = stored;
    chain.StoredBytes = storedBytes;
    return DecodeGrowing(firstHeader, chain, entry, image) == ChainResult::Decoded &&
           static_cast<std::uint64_t>(image.End - image.Buffer) >= IwiHeaderBytes;
}

EntryReader::EntryReader(const IPakArchive& archive, bool exportNormals)
    : archive_(archive), exportNormals_(exportNormals)
{
}

EntryReader::~EntryReader()
{
    Mem_Free(stored_);
}

bool EntryReader::Reserve()
{
    if (stored_ != nullptr)
        return true; // a reader kept from entry to entry keeps its buffer
    // No entry can hold more stored bytes than the file does; a forged size must not
    // cost a huge allocation before its read fails.
    const std::uint64_t fileSize = Platform::FileSize(archive_.File);
    storedCapacity_ = static_cast<std::uint32_t>(fileSize < archive_.LargestEntry ? fileSize : archive_.LargestEntry);
    stored_ = static_cast<unsigned char*>(Mem_Alloc(storedCapacity_));
    return stored_ != nullptr;
}

// Reads the stored bytes after the first header; those up to `offset` were peeked and
// are at hand. The entry's own bytes must all be there; the 128 bytes beyond it that the
// chain walk may look at are taken as far as the file has them, so the archive's last
// entry exports too.
void EntryReader::ReadStoredBytes(const IPakEntry& entry, const unsigned char* peeked, std::uint64_t offset,
                                  DecodedImage& image)
{
    storedBytes_ = 0;
    ReadStoredUpTo(entry, peeked, offset, AllStoredBytes(entry), image);
}

std::uint32_t EntryReader::AllStoredBytes(const IPakEntry& entry) const
{
    return entry.Size < storedCapacity_ ? entry.Size : storedCapacity_;
}

// Reads on from storedBytes_ to `upTo` (at most AllStoredBytes) of the stored bytes.
void EntryReader::ReadStoredUpTo(const IPakEntry& entry, const unsigned char* peeked, std::uint64_t offset,
                                 std::uint32_t upTo, DecodedImage& image)
{
    const std::uint32_t own = entry.Size > BlockHeaderBytes ? entry.Size - BlockHeaderBytes : 0;
    // An entry larger than the file fails once it is read to its end, not before.
    if (own > storedCapacity_ && upTo >= AllStoredBytes(entry))
        return Fail(image);
    const std::uint32_t fromPeek = upTo < PeekBytes ? upTo : PeekBytes;
    if (storedBytes_ < fromPeek) {
        std::memcpy(stored_, peeked, fromPeek);
        storedBytes_ = fromPeek;
    }
    if (upTo > storedBytes_)
        storedBytes_ += static_cast<std::uint32_t>(Platform::ReadBytesAt(
            archive_.File, stored_ + storedBytes_, upTo - storedBytes_, offset + (storedBytes_ - PeekBytes)));
    if (storedBytes_ < (upTo < own ? upTo : own))
        Fail(image);
}

void EntryReader::PassOver(std::int32_t index, const IPakArchive& archive, DecodedImage& image)
{
    image.Index = index;
    image.Entry = archive.Entries[index];
    image.Outcome = DecodeOutcome::NotTaken;
    image.PeekedFormat = -1;
    image.PeekedSize = 0;
    image.PeekedFlags = 0;
    image.Header = IwiHeader{};
    image.ReadErrorCode = 0;
    image.End = image.Buffer;
}

bool EntryReader::Classify(std::int32_t index, DecodedImage& image, Front& front, ReadWindow* window)
{
    PassOver(index, archive_, image);
    image.Outcome = DecodeOutcome::PassedOver;

    // The entry's place wraps at 32 bits, as the offsets in the index do. Positioned reads
    // need no seek: the first header and the peek come in one, and the stored bytes
    // continue where the peek ends.
    front.Start = static_cast<std::uint32_t>(archive_.DataOffset + image.Entry.Offset);
    const std::size_t got =
        window != nullptr ? window->ReadAt(archive_.File, front.Bytes, sizeof front.Bytes, front.Start)
                          : Platform::ReadBytesAt(archive_.File, front.Bytes, sizeof front.Bytes, front.Start);
    if (got != sizeof front.Bytes) {
        Fail(image);
        return false;
    }
    unsigned char peek[PeekBytes];
    std::memcpy(peek, front.Bytes + BlockHeaderBytes, PeekBytes);

    if (!LocateIwiMagic(peek))
        return false;
    const int code = peek[5];
    if (code >= FormatCodeCount)
        return false;
    image.PeekedFormat = code;
    image.PeekedSize = LoadLE16(peek + 7) | (std::uint32_t{LoadLE16(peek + 9)} << 16);
    image.PeekedFlags = peek[6];
    return FormatNames[code] != nullptr && (code != FormatNormal || exportNormals_);
}

void EntryReader::Read(std::int32_t index, DecodedImage& image)
{
    Front front;
    if (!Classify(index, image, front))
        return;
    const IPakEntry& entry = image.Entry;
    ReadStoredBytes(entry, front.Bytes + BlockHeaderBytes, front.Start + sizeof front.Bytes, image);
    if (image.Outcome == DecodeOutcome::ReadFailed)
        return;
    if (!DecodeBlocks(front.Bytes, stored_, storedBytes_, entry, image)) {
        image.Outcome = DecodeOutcome::NotDecodable;
        return;
    }
    image.Header = DecodeIwiHeader(image.Buffer);
    image.Outcome = DecodeOutcome::Decoded;
}

bool EntryReader::ReadFront(std::int32_t index, DecodedImage& image, std::uint64_t decodedBytes)
{
    Front front;
    if (!Classify(index, image, front))
        return false;
    const IPakEntry& entry = image.Entry;
    const unsigned char* const peeked = front.Bytes + BlockHeaderBytes;
    const std::uint64_t offset = front.Start + sizeof front.Bytes;
    const std::uint32_t all = AllStoredBytes(entry);
    // Stored chunks are seldom much larger than what they decode to; a guess too short
    // is doubled, and the walk starts again on the longer stretch.
    std::uint64_t guess = decodedBytes + decodedBytes / 8 + 4 * BlockHeaderBytes;
    storedBytes_ = 0;
    Chain chain{};
    chain.Stored = stored_;
    chain.StopAt = decodedBytes;
    for (;;) {
        const std::uint32_t upTo = guess < all ? static_cast<std::uint32_t>(guess) : all;
        ReadStoredUpTo(entry, peeked, offset, upTo, image);
        if (image.Outcome == DecodeOutcome::ReadFailed)
            return false;
        // Only bytes read to the entry's end tell a chunk that runs past it from one whose
        // bytes are merely not read yet.
        chain.StoredBytes = storedBytes_;
        chain.Complete = upTo == all;
        const ChainResult result = DecodeGrowing(front.Bytes, chain, entry, image);
        if (result == ChainResult::NeedsMoreStored) {
            guess *= 2;
            continue;
        }
        if (result != ChainResult::Decoded || image.End - image.Buffer < IwiHeaderBytes) {
            image.Outcome = DecodeOutcome::NotDecodable;
            return false;
        }
        image.Header = DecodeIwiHeader(image.Buffer);
        image.Outcome = DecodeOutcome::Decoded;
        return chain.Stopped;
    }
}

// Decodes the chunks of the first block, one read each, until the IWI header is there.
// A read that stops short inside the entry's own bytes is a failed read.
ChainResult EntryReader::DecodeFirstChunks(const Front& front, DecodedImage& image)
{
    image.End = image.Buffer;
    const unsigned char* const header = front.Bytes;
    const int chunks = header[3];
    if (chunks > MaxChunksPerBlock)
        return ChainResult::Refused;
    const std::uint32_t size = image.Entry.Size;
    const std::uint64_t own = size > BlockHeaderBytes ? size - BlockHeaderBytes : 0;
    std::uint64_t source = 0;
    for (int c = 0; c < chunks && image.End - image.Buffer < IwiHeaderBytes; ++c) {
        const unsigned char* command = header + 4 + 4 * c;
        const std::int16_t storedSize = LoadLE16Signed(command);
        if (storedSize < 0 || !IsKnownChunk(command))
            return ChainResult::Refused;
        const std::uint32_t bytes = static_cast<std::uint32_t>(storedSize);
        if (source + bytes > size)
            return ChainResult::Refused;
        if (command[3] != ChunkSkip) {
            chunk_.resize(bytes);
            const std::size_t got =
                window_.ReadAt(archive_.File, chunk_.data(), bytes, front.Start + BlockHeaderBytes + source);
            if (got != bytes) {
                if (source + bytes <= own)
                    Fail(image);
                return ChainResult::Refused;
            }
            std::uint64_t produced = 0;
            const ChainResult result = DecodeChunk(image, chunk_.data(), bytes, command[3], produced);
            if (result != ChainResult::Decoded)
                return result;
            image.End += produced;
        }
        source += bytes;
    }
    if (image.End - image.Buffer >= IwiHeaderBytes)
        return ChainResult::Decoded;
    // A first block too short for the header is rare but sound: the chain's next blocks
    // complete it, and only the whole walk knows where they are.
    return BlockHeaderBytes + source < size ? ChainResult::NeedsWholeChain : ChainResult::Refused;
}

void EntryReader::ReadHeaderOnly(std::int32_t index, DecodedImage& image)
{
    Front front;
    if (!Classify(index, image, front, &window_))
        return;
    ChainResult result = image.Reserve() ? DecodeFirstChunks(front, image) : ChainResult::Refused;
    while (result == ChainResult::NeedsLargerBuffer)
        result = image.Grow() ? DecodeFirstChunks(front, image) : ChainResult::Refused;
    if (result == ChainResult::NeedsWholeChain) {
        if (stored_ == nullptr && !Reserve()) {
            image.Outcome = DecodeOutcome::NotDecodable;
            return;
        }
        return Read(index, image);
    }
    if (image.Outcome == DecodeOutcome::ReadFailed)
        return;
    if (result != ChainResult::Decoded) {
        image.Outcome = DecodeOutcome::NotDecodable;
        return;
    }
    image.Header = DecodeIwiHeader(image.Buffer);
    image.Outcome = DecodeOutcome::Decoded;
}
