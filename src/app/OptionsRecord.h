// The settings the command line chose for this run. Only the front end's parser writes
// them; the run reads them and hands each layer below what it needs (WriteSettings, the
// statistics' arguments).
#pragma once

#include "foundation/xStr.h"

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
    bool NoNormalFlip = false;     // -nf
    bool WritePngs = false;        // -png
    bool WriteGallery = false;     // -html
    bool ListOnly = false;         // -list
    bool View = false;             // -view: serve the archives to a browser instead
    bool NoBrowser = false;        // -nobrowser
    int ViewPort = 0;              // -port; 0 lets the system pick a free one
    // Every archive of the run, in the order given: each -f, every dropped file, or the
    // single argument.
    std::vector<std::string> Archives;
    std::vector<std::string> OnlyPatterns; // each -only
    Pell::xStr OutputDir;          // -o; empty means the default folder
};

extern OptionsRecord Options;
