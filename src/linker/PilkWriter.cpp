/*
 * Builds a whole database file in memory: the records are laid out, compressed by the chosen
 * encoder, given an inner range when scrambling is asked, scrambled, then prefixed with the
 * encoded header. Sizes are checked before and after compression, since the header holds them as
 * signed 32-bit values.
 */
#include "linker/PilkWriter.h"

#include "foundation/ByteOrder.h"
#include "foundation/Compressor.h"

#include <cstdint>

namespace Pilk {
namespace {

bool RecordStream(const std::vector<NameEntry>& entries, std::vector<unsigned char>& stream, std::string& message)
{
    stream.clear();
    for (const NameEntry& entry : entries) {
        // The length is stored in a single byte, so longer names are refused rather than cut.
        if (entry.Name.size() > MaxNameLength) {
            message = "name of key " + std::to_string(entry.Key) + " is longer than 255 bytes";
            return false;
        }
        unsigned char fixed[RecordFixedBytes];
        StoreLE32(fixed, entry.Key);
        fixed[4] = static_cast<unsigned char>(entry.Name.size());
        stream.insert(stream.end(), fixed, fixed + RecordFixedBytes);
        stream.insert(stream.end(), entry.Name.begin(), entry.Name.end());
        // Checked after each record, so building stops as soon as the stream passes INT32_MAX.
        if (stream.size() > static_cast<std::size_t>(INT32_MAX)) {
            message = "too many names for one database file";
            return false;
        }
    }
    return true;
}

void PlaceScrambleRange(LinkerFileHeader& header)
{
    const std::int32_t size = header.DataSize;
    // An empty data part keeps ScrambleOffset 0 and is written plain.
    if (size <= 0)
        return;
    // The offset is 1 or more, so any positive size counts as scrambled. For DataSize 10: offset 1
    // + 9/4 = 3, room 7, length 7/2 + 1 = 4, so bytes 3 to 6. For DataSize 1: offset 1, room 0,
    // length 0.
    header.ScrambleOffset = 1 + (size - 1) / 4;
    const std::int32_t room = size - header.ScrambleOffset;
    const std::int32_t length = room / 2 + 1;
    header.ScrambleLength = length < room ? length : room;
}

} // namespace

bool BuildPilkFile(const std::vector<NameEntry>& entries, const WriteOptions& options,
                   std::vector<unsigned char>& file, std::string& message)
{
    std::vector<unsigned char> data;
    if (!RecordStream(entries, data, message))
        return false;
    if (options.Compression == CompressionLzss)
        data = EncodeLZSS(data.data(), data.size());
    else if (options.Compression == CompressionHuffman)
        data = EncodeHuffman(data.data(), data.size());
    else if (options.Compression != CompressionNone) {
        message = "unknown compression";
        return false;
    }
    if (data.size() > static_cast<std::size_t>(INT32_MAX)) {
        message = "too many names for one database file";
        return false;
    }

    LinkerFileHeader header;
    header.RecordCount = static_cast<std::int32_t>(entries.size());
    header.DataSize = static_cast<std::int32_t>(data.size());
    header.Compression = options.Compression;
    if (options.Scramble)
        PlaceScrambleRange(header);
    ScrambleData(data.data(), header);

    unsigned char stored[HeaderSize];
    EncodeHeader(header, stored);
    file.assign(stored, stored + HeaderSize);
    file.insert(file.end(), data.begin(), data.end());
    return true;
}

} // namespace Pilk
