#include "ipak/EntryReader.h"

#include "app/ExportSession.h"
#include "foundation/ByteOrder.h"
#include "foundation/Memory.h"
#include "ipak/FatalErrors.h"
#include "ipak/IwiHeader.h"
#include "texture/DdsWriter.h"

#include <cstring>
#include <lzo1x.h>

namespace {

constexpr std::uint32_t PeekBytes = 13;

enum class ChainResult { Decoded, Refused, NeedsLargerBuffer };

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

void LogDimensions(ExportSession& session, const unsigned char (&peek)[PeekBytes])
{
    const std::uint32_t size = LoadLE16(peek + 7) | (std::uint32_t{LoadLE16(peek + 9)} << 16);
    for (int i = 0; i < session.SizeList.count; ++i)
        if (session.SizeList[i] == size)
            return;
    session.SizeList.append(size);
}

bool GrowImageBuffer(ExportSession& session)
{
    if (session.ImageBufferBytes >= MaxImageBufferBytes)
        return false;
    std::uint64_t grown = session.ImageBufferBytes * 2;
    if (grown > MaxImageBufferBytes)
        grown = MaxImageBufferBytes;
    unsigned char* buffer = static_cast<unsigned char*>(Mem_Alloc(static_cast<std::size_t>(grown)));
    if (buffer == nullptr)
        return false;
    Mem_Free(session.ImageBuffer);
    session.ImageBuffer = buffer;
    session.ImageBufferBytes = grown;
    return true;
}

// Decodes one chunk's stored bytes to session.ImageEnd; `produced` receives the bytes written.
ChainResult DecodeChunk(ExportSession& session, const unsigned char* stored, std::uint32_t storedSize,
                        std::uint8_t kind, std::uint64_t& produced)
{
    const std::uint64_t room = session.ImageBufferBytes - static_cast<std::uint64_t>(session.ImageEnd - session.ImageBuffer);
    produced = 0;
    if (kind == ChunkRaw) {
        if (storedSize > room)
            return ChainResult::NeedsLargerBuffer;
        std::memcpy(session.ImageEnd, stored, storedSize);
        produced = storedSize;
        return ChainResult::Decoded;
    }
    if (kind == ChunkLzo) {
        lzo_uint outLength = static_cast<lzo_uint>(room);
        const int result = lzo1x_decompress_safe(stored, storedSize, session.ImageEnd, &outLength, nullptr);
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

ChainResult DecodeChain(ExportSession& session, const IPakEntry& entry)
{
    session.ImageEnd = session.ImageBuffer;
    std::uint64_t source = 0;   // offset into ReadBuffer
    std::uint64_t consumed = BlockHeaderBytes;
    for (;;) {
        const int chunks = session.BlockHeader[3];
        if (chunks > MaxChunksPerBlock)
            return ChainResult::Refused;
        std::uint64_t total = 0;
        for (int c = 0; c < chunks; ++c) {
            const unsigned char* command = session.BlockHeader + 4 + 4 * c;
            const std::int16_t storedSize = LoadLE16Signed(command);
            if (storedSize < 0 || !IsKnownChunk(command))
                return ChainResult::Refused;
            const std::uint32_t size = static_cast<std::uint32_t>(storedSize);
            if (size > session.ReadBytes || source > session.ReadBytes - size)
                return ChainResult::Refused;
            std::uint64_t produced = 0;
            const ChainResult result = DecodeChunk(session, session.ReadBuffer + source, size, command[3], produced);
            if (result != ChainResult::Decoded)
                return result;
            session.ImageEnd += produced;
            source += size;
            total += size;
        }
        const std::uint64_t fill = total % BlockHeaderBytes ? BlockHeaderBytes - total % BlockHeaderBytes : 0;
        source += fill;
        consumed += total + fill + BlockHeaderBytes;
        if (consumed >= entry.Size)
            return ChainResult::Decoded;
        // The next block's header is inside the entry's own stored bytes.
        if (source > session.ReadBytes || session.ReadBytes - source < BlockHeaderBytes)
            return ChainResult::Refused;
        std::memcpy(session.BlockHeader, session.ReadBuffer + source, BlockHeaderBytes);
        source += BlockHeaderBytes;
    }
}

// Reads the stored bytes after the first header; those up to `offset` were peeked and
// are at hand. The entry's own bytes must all be there; the 128 bytes beyond it that the
// chain walk may look at are taken as far as the file has them, so the archive's last
// entry exports too.
void ReadStoredBytes(ExportSession& session, const IPakEntry& entry, const unsigned char* peeked,
                     std::uint64_t offset)
{
    const std::uint32_t own = entry.Size > BlockHeaderBytes ? entry.Size - BlockHeaderBytes : 0;
    if (own > session.ReadBufferBytes)
        ReadError();
    const std::uint32_t wanted = entry.Size < session.ReadBufferBytes ? entry.Size : session.ReadBufferBytes;
    const std::uint32_t fromPeek = wanted < PeekBytes ? wanted : PeekBytes;
    std::memcpy(session.ReadBuffer, peeked, fromPeek);
    session.ReadBytes = fromPeek + static_cast<std::uint32_t>(
        Platform::ReadBytesAt(session.File, session.ReadBuffer + fromPeek, wanted - fromPeek, offset));
    if (session.ReadBytes < own)
        ReadError();
}

} // namespace

bool DecodeBlocks(ExportSession& session, const IPakEntry& entry)
{
    unsigned char firstHeader[BlockHeaderBytes];
    std::memcpy(firstHeader, session.BlockHeader, BlockHeaderBytes);
    for (;;) {
        const ChainResult result = DecodeChain(session, entry);
        if (result == ChainResult::Decoded)
            return static_cast<std::uint64_t>(session.ImageEnd - session.ImageBuffer) >= IwiHeaderBytes;
        if (result == ChainResult::Refused || !GrowImageBuffer(session))
            return false;
        // A rare image larger than the buffer: decode again from the first block.
        std::memcpy(session.BlockHeader, firstHeader, BlockHeaderBytes);
    }
}

int ReadEntry(ExportSession& session, const IPakEntry& entry)
{
    // The entry's place wraps at 32 bits, as the offsets in the index do. Positioned reads
    // need no seek: the first header and the peek come in one, and the stored bytes
    // continue where the peek ends.
    const std::uint64_t start = static_cast<std::uint32_t>(session.DataOffset + entry.Offset);
    unsigned char front[BlockHeaderBytes + PeekBytes];
    if (Platform::ReadBytesAt(session.File, front, sizeof front, start) != sizeof front)
        ReadError();
    std::memcpy(session.BlockHeader, front, BlockHeaderBytes);
    const unsigned char* const peeked = front + BlockHeaderBytes;
    unsigned char peek[PeekBytes];
    std::memcpy(peek, peeked, PeekBytes);

    if (!LocateIwiMagic(peek))
        return 0;
    const int code = peek[5];
    if (code >= FormatCodeCount)
        return 0;
    ++FormatCounters[code];
    if (session.LogDimensions)
        LogDimensions(session, peek);
    if (FormatNames[code] == nullptr || (code == FormatNormal && !session.ExportNormals))
        return 0;

    ReadStoredBytes(session, entry, peeked, start + sizeof front);
    if (!DecodeBlocks(session, entry)) {
        ++session.UndecodableCount;
        return 0;
    }
    if (!WriteImage(session, entry))
        return 0;
    return code == FormatNormal ? 2 : 1;
}
