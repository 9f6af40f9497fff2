// What one archive of a run came to. A run keeps one per archive, in the order given;
// after the last block they hold everything a summary of the whole run needs.
#pragma once

#include "output/WriteStage.h"

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveResult {
    std::string Name;       // the archive's file name, without its folder
    std::string Folder;     // where its files went (nothing is written there by a listing)
    WriteCounts Counts;     // of the entries taken
    bool Selecting = false; // -only chose the entries taken
    std::uint32_t Matched = 0; // with -only: the entries it matched
    std::vector<NotWrittenFile> NotWritten; // in index order
    float Seconds = 0;      // the export's time, as its summary prints it
    std::string GalleryPath; // its index.html, when HasGallery
    std::uint32_t Listed = 0;
    int ListingWriteError = 0; // what lost part of its listing (errno), 0 when none
    bool RanToEnd = false;  // false when refused or ended by a fatal read error
    bool HasGallery = false; // its index.html was written (-html)
    int Status = 1;         // 0 all done, 1 something failed
};
