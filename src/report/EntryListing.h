// What an export would make of one entry, as a record: the listing prints it, and any
// report about an archive's textures can be written from it. It is filled from what
// the decode stage found, without writing anything.
#pragma once

#include "ipak/DecodedImage.h"
#include "output/WriteStage.h"

#include <cstdint>
#include <string>

struct EntryListing {
    std::int32_t Index = 0;   // the entry's place in the index
    std::uint32_t Key = 0;
    std::string Name;         // the linked name as a file name holds it; "" without one
    std::string Format;       // a format name, "Unknown" (passed over) or "Damaged"
    int Width = 0;
    int Height = 0;
    std::uint32_t Levels = 0; // levels of the file written; 0 where none is
    std::string Kind;         // "texture", "cube" or "normal"
    std::uint32_t Stored = 0; // the entry's stored bytes in the archive
    std::string File;         // the name the export writes; "" where it writes nothing
    bool Damaged() const { return Format == DamagedFormat; }

    static constexpr const char* DamagedFormat = "Damaged";
    static constexpr const char* UnknownFormat = "Unknown";
};

// Fills the record for an entry that `image` holds as read with
// EntryReader::ReadHeaderOnly (or decoded in full), under the export's `settings`, its
// file named from the `stems` planned for the entries described.
EntryListing DescribeEntry(const DecodedImage& image, const WriteSettings& settings, const OutputStems& stems);

// The linked name of `key` as a file name holds it; "" when there is none or the linker
// is off in `settings`.
std::string LinkedNameOf(std::uint32_t key, const WriteSettings& settings);
