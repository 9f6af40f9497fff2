// Composing an output file's name: folder, optional format prefix, then the texture's
// stem: its linked name or its key in decimal, made its own and short enough to write.
#pragma once

#include "foundation/xStr.h"
#include "ipak/Archive.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct WriteSettings;
struct WriteStage;

// The stem of each key's files (.dds or .tga, .png, thumbnail, card, listing row), decided
// before the export from the index and the name database alone, so that no texture's files
// take another's place. A stem is the key's linked name (or the key in decimal), unless:
// - keys whose stems are one file name (SameNameKey: letter case ignored, on every system)
//   share it: the key of the last of their entries in index order keeps it, each
//   other key gets " (key N)" after its stem, N the key in decimal;
// - the longest file name made of it (the longest format prefix with -p, the stem, a
//   four-byte extension) would pass Pell::MaxFileNameBytes: the stem is cut at a character
//   boundary and gets " (key N)".
// Entries of one key share one stem (the last one's files stay). The format is not known
// before an entry is decoded, so the prefix is left aside: with -p, keys whose names meet
// get the suffix even where their prefixes would keep them apart.
class OutputStems {
public:
    // Plans the stems of every entry of `archive`, whatever a selection takes, so that a
    // key's files have one name with and without -only; normal maps among them whether or
    // not -n writes them.
    void Plan(const IPakArchive& archive, const WriteSettings& settings);
    // The same for the keys of entries in index order (a key may come again).
    void Plan(const std::vector<std::uint32_t>& keys, const WriteSettings& settings);

    // The stem of `key`; `linked` tells whether its name came from the database. A key left
    // out of the plan has its own name, cut when too long.
    std::string StemOf(std::uint32_t key, const WriteSettings& settings, bool& linked) const;

private:
    struct Stem {
        std::string Name;
        bool Linked = false;
    };
    std::unordered_map<std::uint32_t, Stem> stems_;
};

// The longest stem whose files' names all fit under `settings`.
std::size_t LongestStem(const WriteSettings& settings);
// The output path without extension. Counts a linked name in the stage's Linked count.
Pell::xStr ComposeOutputName(WriteStage& stage, int formatCode, std::uint32_t nameKey);
// The file name alone, without folder and extension; `linked` tells whether the name
// came from the name database.
Pell::xStr ComposeFileStem(const WriteSettings& settings, const OutputStems& stems, int formatCode,
                           std::uint32_t nameKey, bool& linked);
// ".tga" for a normal map, ".dds" for every other image.
const char* OutputExtension(int formatCode);

// The output names a run has given so far. Entries of one key share one name; what is on
// disk then must not depend on which was written first, so a name given again is written
// again, and the last entry in index order is what stays.
class NamesGiven {
public:
    // Records `baseName` (an output path without extension); true when it was given
    // before in this run, by the one rule of the same name (SameNameKey).
    bool GiveAgain(const Pell::xStr& baseName);

private:
    std::unordered_set<std::string> given_;
};
