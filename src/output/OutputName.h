// Composing an output file's name: folder, optional format prefix, then the texture's
// linked name or its key in decimal.
#pragma once

#include "foundation/xStr.h"

#include <cstdint>
#include <string>
#include <unordered_set>

struct WriteSettings;
struct WriteStage;

// The output path without extension. Counts a linked name in the stage's Linked count.
Pell::xStr ComposeOutputName(WriteStage& stage, int formatCode, std::uint32_t nameKey);
// The file name alone, without folder and extension; `linked` tells whether the name
// came from the name database.
Pell::xStr ComposeFileStem(const WriteSettings& settings, int formatCode, std::uint32_t nameKey, bool& linked);
// ".tga" for a normal map, ".dds" for every other image.
const char* OutputExtension(int formatCode);

// The output names a run has given so far. Several entries can share one (the database
// gives two keys one name, or two names are one once cleaned or, on Windows, once letter
// case is ignored); what is on disk then must not depend on which was written first, so a
// name given again is written again, and the last entry in index order is what stays.
class NamesGiven {
public:
    // Records `baseName` (an output path without extension); true when it was given
    // before in this run, as the system compares names.
    bool GiveAgain(const Pell::xStr& baseName);

private:
    std::unordered_set<std::string> given_;
};
