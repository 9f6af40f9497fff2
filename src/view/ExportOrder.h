// An export the page asks for: its options and the textures chosen, read from the form it
// posts and checked as the command line would check them, before anything runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// More keys than this make a command line no shell takes; the page says so before asking.
constexpr std::size_t MaxExportTextures = 1000;
constexpr std::size_t MaxFolderBytes = 1024;

struct ExportTexture {
    std::uint32_t Archive = 0; // index into the served archives
    std::uint32_t Key = 0;
};

struct ExportOrder {
    bool Normals = false;  // -n
    bool Pictures = false; // -png
    bool Gallery = false;  // -html
    std::string OutputFolder; // -o; empty for the default folder
    // Sorted by archive, then key, without repeats: the order -only takes the keys in.
    std::vector<ExportTexture> Textures;
};

// Reads the form's fields, each present once: n, png and html ("0" or "1"), o (the
// folder, may be empty) and t, the textures as "ARCHIVE:KEY" joined by commas (1 to
// MaxExportTextures of them, each archive below `archiveCount`). Returns why the form is
// refused, or an empty text when `order` holds it.
std::string ReadExportOrder(const std::multimap<std::string, std::string>& fields, std::size_t archiveCount,
                            ExportOrder& order);

// Why `folder` cannot be given to -o, or an empty text when it can: at most MaxFolderBytes
// of valid UTF-8, no control characters (NUL included), and not starting with "-", which
// the command line would take for an option.
std::string FolderProblem(std::string_view folder);

// A decimal number below 2^32, digits alone (no sign, no spaces): how a request names an
// archive, a key, a level or a face.
bool ReadDecimal(std::string_view text, std::uint32_t& value);
