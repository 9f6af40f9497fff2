// One open archive: its file, header, sections and entry index. The container reader
// fills it once; from then on the decode stage only reads it, from any thread.
#pragma once

#include "foundation/List.h"
#include "foundation/xStr.h"
#include "ipak/IPakFormat.h"
#include "platform/Platform.h"

#include <cstdint>

struct IPakArchive {
    explicit IPakArchive(const Pell::xStr& path) : Path(path) {}
    ~IPakArchive()
    {
        if (File != Platform::InvalidFile)
            Platform::CloseFile(File);
    }
    IPakArchive(const IPakArchive&) = delete;
    IPakArchive& operator=(const IPakArchive&) = delete;

    Pell::xStr Path;
    Platform::FileHandle File = Platform::InvalidFile;
    IPakHeader Header{};
    IPakSection DataSection{};
    IPakSection IndexSection{};
    Pell::List<IPakEntry> Entries;
    std::uint32_t LargestEntry = 0;  // the most stored bytes of any one entry
    std::int32_t EntryCount = 0;
    std::uint32_t DataOffset = 0;
};
