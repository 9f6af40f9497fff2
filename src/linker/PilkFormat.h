// The name database file (".pilk"): its header, its scrambling, and the checks a file
// must pass before anything is allocated for it. The one definition of the format,
// shared by the linker and by pilk-build.
//
// Layout, little-endian:
//   0  4  Magic           "PILK", stored plain
//   4  4  RecordCount     signed
//   8  4  DataSize        signed; byte size of the data part that follows the header
//   12 2  (unused)        written as 0, not interpreted
//   14 2  Compression     signed: 0 or less plain, 1 LZSS, 2 Huffman
//   16 4  ScrambleOffset  signed; above 0 means the data part is scrambled, and it starts
//                         the inner scrambled range
//   20 4  ScrambleLength  signed length of the inner range
//   24    data part: the record stream (each record: 4-byte key, 1-byte name length n,
//         n name bytes), compressed unless Compression is 0 or less
// Header bytes 4 to 23 are XORed with HeaderKey. A scrambled data part is XORed with
// DataKey over its whole length, then with HeaderKey over the inner range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Pilk {

constexpr std::size_t HeaderSize = 24;
constexpr unsigned char Magic[4] = {'P', 'I', 'L', 'K'};
constexpr std::size_t RecordFixedBytes = 5; // key and name length
constexpr unsigned MaxNameLength = 255;

enum Compression : std::int16_t { CompressionNone = 0, CompressionLzss = 1, CompressionHuffman = 2 };

struct LinkerFileHeader {
    std::int32_t RecordCount = 0;
    std::int32_t DataSize = 0;
    std::uint16_t Unused = 0;
    std::int16_t Compression = CompressionNone;
    std::int32_t ScrambleOffset = 0;
    std::int32_t ScrambleLength = 0;

    bool IsScrambled() const { return ScrambleOffset > 0; }
};

// Why a file cannot be read.
enum class Error {
    None,
    CannotOpen,
    ShortHeader,
    BadMagic,
    BadDataSize,       // negative, or more than the file holds after the header
    BadCompression,    // a value with no reader
    BadScrambleRange,  // the inner range does not lie within the data part
    BadRecordCount,    // negative, or more records than the data part can hold
    ShortData,         // the data part could not be read in full
    CorruptStream,     // the compressed stream cannot be decoded
    RecordsCutShort,   // the record stream ends before RecordCount records
};

// A short English description, for messages.
const char* Describe(Error error);

// Header bytes 0..23 as stored -> fields; false when the magic differs.
bool DecodeHeader(const unsigned char (&stored)[HeaderSize], LinkerFileHeader& header);
// Fields -> header bytes 0..23 as stored (magic included, bytes 4..23 scrambled).
void EncodeHeader(const LinkerFileHeader& header, unsigned char (&stored)[HeaderSize]);

// Checks the fields against the bytes the file holds after its header, so a hostile file
// is refused before its data part is allocated.
Error CheckHeader(const LinkerFileHeader& header, std::uint64_t bytesAfterHeader);

// Applies (or, since it is plain XOR, removes) both scrambling layers of a data part of
// header.DataSize bytes. Does nothing unless header.IsScrambled(); the range must have
// passed CheckHeader.
void ScrambleData(unsigned char* data, const LinkerFileHeader& header);

} // namespace Pilk
