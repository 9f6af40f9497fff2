#include "ipak/Container.h"

#include "app/ExportSession.h"
#include "foundation/ByteOrder.h"
#include "ipak/FatalErrors.h"

#include <cstring>

namespace {

// Counts whose byte size does not fit in 32 bits are beyond what the format allows.
constexpr std::uint32_t MaxEntryCount = (1u << 28) - 1;

void ReadExactly(ExportSession& session, void* buffer, std::size_t count)
{
    if (Platform::ReadBytes(session.File, buffer, count) != count)
        ReadError();
}

} // namespace

IPakHeader DecodeHeader(const unsigned char* bytes)
{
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

bool HasIPakExtension(ExportSession& session)
{
    Pell::xStr extension;
    session.InputPath.ExtractFileExtension(extension);
    return Pell::xStr::Cmp(extension, "ipak") == 0;
}

bool ReadHeader(ExportSession& session)
{
    unsigned char bytes[IPakHeaderBytes];
    ReadExactly(session, bytes, sizeof bytes);
    session.Header = DecodeHeader(bytes);
    if (session.Header.Magic != IPakMagic)
        return false;

    session.IndexSection = IPakSection{};
    session.DataSection = IPakSection{};
    for (std::int32_t i = 0; i < session.Header.SectionCount; ++i) {
        unsigned char record[IPakSectionBytes];
        ReadExactly(session, record, sizeof record);
        const IPakSection section = DecodeSection(record);
        if (section.Type == SectionTypeIndex)
            session.IndexSection = section;
        else if (section.Type == SectionTypeData)
            session.DataSection = section;
    }
    if (session.DataSection.Type != SectionTypeData || session.IndexSection.Type != SectionTypeIndex)
        return false;

    if (session.DataSection.ItemCount > session.IndexSection.ItemCount)
        session.DataSection.ItemCount = session.IndexSection.ItemCount;
    if (session.DataSection.ItemCount > MaxEntryCount)
        return false;
    session.EntryCount = static_cast<std::int32_t>(session.DataSection.ItemCount);
    session.DataOffset = session.DataSection.Offset;
    session.ProgressStep = static_cast<std::uint32_t>(session.EntryCount) / 100.0;
    return true;
}

bool ReadEntryIndex(ExportSession& session)
{
    if (!Platform::SeekTo(session.File, session.IndexSection.Offset))
        SeekError();
    // An index that runs past the end of the file is a short read; finding that out
    // before allocating keeps a forged count from costing gigabytes first.
    const std::uint64_t indexEnd = std::uint64_t{session.IndexSection.Offset} +
                                   std::uint64_t{static_cast<std::uint32_t>(session.EntryCount)} * IPakEntryBytes;
    if (indexEnd > Platform::FileSize(session.File))
        ReadError();
    if (!session.Entries.makeRoom(session.EntryCount))
        return false;

    // The index is read in one go and decoded in place: records are little-endian on disk.
    const std::size_t bytes = static_cast<std::size_t>(session.EntryCount) * IPakEntryBytes;
    unsigned char* raw = reinterpret_cast<unsigned char*>(session.Entries.storage);
    if (bytes != 0)
        ReadExactly(session, raw, bytes);
    session.LargestEntry = 0;
    for (std::int32_t i = 0; i < session.EntryCount; ++i) {
        unsigned char record[IPakEntryBytes];
        std::memcpy(record, raw + static_cast<std::size_t>(i) * IPakEntryBytes, sizeof record);
        session.Entries[i] = DecodeEntry(record);
        if (session.Entries[i].Size > session.LargestEntry)
            session.LargestEntry = session.Entries[i].Size;
    }
    return true;
}
