/*
 * Reads an iPak archive's front matter through its open file: ReadHeader decodes the fixed header,
 * scans the section table for the index and data sections and settles the entry count and data
 * offset. ReadEntryIndex must come after it, since it seeks to the index section that ReadHeader
 * found and reads EntryCount records. Every field is little-endian and decoded one 32-bit word at
 * a time. A short read or failed seek calls ReadError or SeekError instead of returning false.
 */
#include "ipak/Container.h"

#include "foundation/ByteOrder.h"
#include "ipak/FatalErrors.h"

#include <cstring>

namespace {

// Counts whose byte size does not fit in 32 bits are beyond what the format allows.
constexpr std::uint32_t MaxEntryCount = (1u << 28) - 1;

// Any byte count short of the full request, including a read that stops at end of file, counts as
// an error; no partial buffer is ever used.
void ReadExactly(IPakArchive& archive, void* buffer, std::size_t count)
{
    if (Platform::ReadBytes(archive.File, buffer, count) != count)
        ReadError();
}

} // namespace

IPakHeader DecodeHeader(const unsigned char* bytes)
{
    // The fourth header word is read signed, so a value with its top bit set comes out negative,
    // and a loop bounded by it runs zero times.
    return IPakHeader{LoadLE32(bytes), LoadLE32(bytes + 4), LoadLE32(bytes + 8), LoadLE32Signed(bytes + 12)};
}

IPakSection DecodeSection(const unsigned char* bytes)
{
    return IPakSection{LoadLE32(bytes), LoadLE32(bytes + 4), LoadLE32(bytes + 8), LoadLE32(bytes + 12)};
}

IPakEntry DecodeEntry(const unsigned char* bytes)
{
    return IPakEntry{LoadLE32(bytes), LoadLE32(bytes + 4), LoadLE32(bytes + 8), LoadLE32(bytes + 12)};
}

bool HasIPakExtension(const char* path)
{
    Pell::xStr extension;
    Pell::xStr(path).ExtractFileExtension(extension);
    return Pell::xStr::Cmp(extension, "ipak") == 0;
}

bool HasIPakExtension(const IPakArchive& archive)
{
    return HasIPakExtension(archive.Path.c_str());
}

bool ReadHeader(IPakArchive& archive)
{
    unsigned char bytes[IPakHeaderBytes];
    ReadExactly(archive, bytes, sizeof bytes);
    archive.Header = DecodeHeader(bytes);
    // The magic is checked before any section record is read, so a file of another kind costs only
    // one header read.
    if (archive.Header.Magic != IPakMagic)
        return false;

    // Both are cleared first, so the type check after the loop passes only for sections this file
    // actually lists.
    archive.IndexSection = IPakSection{};
    archive.DataSection = IPakSection{};
    for (std::int32_t i = 0; i < archive.Header.SectionCount; ++i) {
        unsigned char record[IPakSectionBytes];
        ReadExactly(archive, record, sizeof record);
        const IPakSection section = DecodeSection(record);
        // When a type occurs more than once, the last record of that type wins; records of other
        // types are read and dropped.
        if (section.Type == SectionTypeIndex)
            archive.IndexSection = section;
        else if (section.Type == SectionTypeData)
            archive.DataSection = section;
    }
    if (archive.DataSection.Type != SectionTypeData || archive.IndexSection.Type != SectionTypeIndex)
        return false;

    // The entry count is the data section's item count, but never more than the index lists: 500
    // data items against 480 index records gives 480 entries.
    if (archive.DataSection.ItemCount > archive.IndexSection.ItemCount)
        archive.DataSection.ItemCount = archive.IndexSection.ItemCount;
    // This bound also keeps the cast to a signed 32-bit count below lossless.
    if (archive.DataSection.ItemCount > MaxEntryCount)
        return false;
    archive.EntryCount = static_cast<std::int32_t>(archive.DataSection.ItemCount);
    archive.DataOffset = archive.DataSection.Offset;
    return true;
}

bool ReadEntryIndex(IPakArchive& archive)
{
    if (!Platform::SeekTo(archive.File, archive.IndexSection.Offset))
        SeekError();
    // An index that runs past the end of the file is a short read; finding that out
    // before allocating keeps a forged count from costing gigabytes first.
    const std::uint64_t indexEnd = std::uint64_t{archive.IndexSection.Offset} +
                                   std::uint64_t{static_cast<std::uint32_t>(archive.EntryCount)} * IPakEntryBytes;
    // The end is computed in 64 bits, so a large offset plus count times record size cannot wrap
    // past the file size.
    if (indexEnd > Platform::FileSize(archive.File))
        ReadError();
    if (!archive.Entries.makeRoom(archive.EntryCount))
        return false;

    // The index is read in one go and decoded in place: records are little-endian on disk.
    const std::size_t bytes = static_cast<std::size_t>(archive.EntryCount) * IPakEntryBytes;
    // The raw records are read straight into the entry list's own storage. Each record is copied
    // out to a local array before its slot is overwritten with the decoded entry.
    unsigned char* raw = reinterpret_cast<unsigned char*>(archive.Entries.storage);
    if (bytes != 0)
        ReadExactly(archive, raw, bytes);
    // EntryReader::Reserve sizes its stored-bytes buffer from this maximum.
    archive.LargestEntry = 0;
    for (std::int32_t i = 0; i < archive.EntryCount; ++i) {
        unsigned char record[IPakEntryBytes];
        std::memcpy(record, raw + static_cast<std::size_t>(i) * IPakEntryBytes, sizeof record);
        archive.Entries[i] = DecodeEntry(record);
        if (archive.Entries[i].Size > archive.LargestEntry)
            archive.LargestEntry = archive.Entries[i].Size;
    }
    return true;
}
