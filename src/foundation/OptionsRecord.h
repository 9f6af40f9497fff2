// The settings the command line chose for this run. They live here, below every
// subsystem, because the statistics and the normal-map converter read them; only the
// front end's parser writes them.
#pragma once

#include "foundation/xStr.h"

#include <cstdint>
#include <string>
#include <vector>

struct OptionsRecord {
    bool PrefixFormatName = false; // -p
    bool LogDimensions = false;    // -d
    bool ExportNormals = false;    // -n
    bool UpdateExisting = false;   // -u
    bool NoUpdateOverride = false; // -a
    bool NoNameLinker = false;     // -l
    bool NoAlphaRemoval = false;   // -ra
    bool WritePngs = false;        // -png
    bool WriteGallery = false;     // -html
    bool ListOnly = false;         // -list
    Pell::xStr InputPath;          // the first archive: -f, or the single argument
    // Every archive of the run, in the order given: each -f, or every dropped file.
    std::vector<std::string> Archives;
    std::vector<std::string> OnlyPatterns; // each -only
    Pell::xStr OutputDir;          // -o; empty means the default folder
};

extern OptionsRecord Options;
// 1 flips normal maps vertically; "-nf" sets it to 0. Only exactly 1 means flip.
extern std::int32_t FlipNormals;
