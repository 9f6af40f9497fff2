/*
 * Reads and writes the name database's fixed header and unscrambles its data part. Header fields
 * after the magic are XORed with the header key. The data is XORed with the data key, and then one
 * range again with the header key. Because XOR undoes itself, the same functions serve both
 * reading and writing. CheckHeader bounds each field against the file size and the decoder.
 */
#include "linker/PilkFormat.h"

#include "foundation/ByteOrder.h"
#include "foundation/Compressor.h"
#include "linker/PilkKeys.h"

#include <cstring>
#include <memory>

namespace Pilk {
namespace {

void ScrambleHeaderFields(unsigned char (&bytes)[HeaderSize])
{
    const unsigned char* key = Keys().HeaderKey;
    // The magic in bytes 0 to 3 is left plain.
    for (std::size_t j = 0; j < HeaderSize - 4; ++j)
        bytes[4 + j] ^= key[j % HeaderKeySize];
}

std::uint64_t MaxStreamBytes(const LinkerFileHeader& header)
{
    const std::uint64_t stored = static_cast<std::uint64_t>(header.DataSize);
    std::unique_ptr<xCompressor> coder;
    if (header.Compression == CompressionLzss)
        coder.reset(xCompressor::AllocLZSS());
    else if (header.Compression == CompressionHuffman)
        coder.reset(xCompressor::AllocHuffman());
    // Uncompressed data decodes to its stored size; otherwise the compressor gives its largest
    // possible output for DataSize stored bytes.
    return coder ? coder->MaxDecodedBytes(stored) : stored;
}

} // namespace

const char* Describe(Error error)
{
    switch (error) {
    case Error::None: return "no error";
    case Error::CannotOpen: return "cannot be opened";
    case Error::ShortHeader: return "is too short for a name database header";
    case Error::BadMagic: return "is not a name database";
    case Error::BadDataSize: return "declares a data part larger than the file holds";
    case Error::BadCompression: return "uses an unknown compression";
    case Error::BadScrambleRange: return "declares a scrambled range outside its data part";
    case Error::BadRecordCount: return "declares more records than its data part can hold";
    case Error::ShortData: return "could not be read in full";
    case Error::CorruptStream: return "holds a damaged compressed stream";
    case Error::RecordsCutShort: return "ends before its last record";
    }
    return "cannot be read";
}

bool DecodeHeader(const unsigned char (&stored)[HeaderSize], LinkerFileHeader& header)
{
    unsigned char bytes[HeaderSize];
    // Unscrambles a copy, so the caller's stored bytes stay as they were read.
    std::memcpy(bytes, stored, HeaderSize);
    ScrambleHeaderFields(bytes);
    header.RecordCount = LoadLE32Signed(bytes + 4);
    header.DataSize = LoadLE32Signed(bytes + 8);
    header.Unused = LoadLE16(bytes + 12);
    header.Compression = LoadLE16Signed(bytes + 14);
    header.ScrambleOffset = LoadLE32Signed(bytes + 16);
    header.ScrambleLength = LoadLE32Signed(bytes + 20);
    return std::memcmp(bytes, Magic, sizeof Magic) == 0;
}

void EncodeHeader(const LinkerFileHeader& header, unsigned char (&stored)[HeaderSize])
{
    std::memcpy(stored, Magic, sizeof Magic);
    StoreLE32(stored + 4, static_cast<std::uint32_t>(header.RecordCount));
    StoreLE32(stored + 8, static_cast<std::uint32_t>(header.DataSize));
    StoreLE16(stored + 12, header.Unused);
    StoreLE16(stored + 14, static_cast<std::uint16_t>(header.Compression));
    StoreLE32(stored + 16, static_cast<std::uint32_t>(header.ScrambleOffset));
    StoreLE32(stored + 20, static_cast<std::uint32_t>(header.ScrambleLength));
    // Scrambling comes last, after every field has been written in plain little-endian.
    ScrambleHeaderFields(stored);
}

Error CheckHeader(const LinkerFileHeader& header, std::uint64_t bytesAfterHeader)
{
    // Example: a DataSize of 5000 with only 4000 bytes after the header gives BadDataSize.
    if (header.DataSize < 0 || static_cast<std::uint64_t>(header.DataSize) > bytesAfterHeader)
        return Error::BadDataSize;
    if (header.Compression > CompressionHuffman)
        return Error::BadCompression;
    if (header.IsScrambled()) {
        // Summed in 64 bits so a large offset plus length cannot wrap; an offset of 100 and a
        // length of 50 end at 150, too far for a DataSize of 120.
        const std::int64_t end = static_cast<std::int64_t>(header.ScrambleOffset) + header.ScrambleLength;
        if (header.ScrambleLength < 0 || end > header.DataSize)
            return Error::BadScrambleRange;
    }
    if (header.RecordCount < 0 ||
        static_cast<std::uint64_t>(header.RecordCount) * RecordFixedBytes > MaxStreamBytes(header))
        return Error::BadRecordCount;
    return Error::None;
}

void ScrambleData(unsigned char* data, const LinkerFileHeader& header)
{
    if (!header.IsScrambled())
        return;
    const ScrambleKeys& keys = Keys();
    const std::size_t size = static_cast<std::size_t>(header.DataSize);
    // Needs a header that CheckHeader accepted, so DataSize bytes exist and the range lies inside
    // them.
    for (std::size_t j = 0; j < size; ++j)
        data[j] ^= keys.DataKey[j % DataKeySize];
    unsigned char* range = data + header.ScrambleOffset;
    const std::size_t length = static_cast<std::size_t>(header.ScrambleLength);
    for (std::size_t m = 0; m < length; ++m)
        range[m] ^= keys.HeaderKey[m % HeaderKeySize];
}

} // namespace Pilk
