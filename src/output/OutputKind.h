// What kind of output a file handed to the write stage's close pool is, so that a file
// that fails to reach its final name is counted where files of its kind are.
#pragma once

#include <cstdint>

enum class OutputKind : std::uint32_t {
    Main,    // the .dds, or the .tga of a normal map
    Picture, // a .png beside it
    Preview, // a picture another output asked for (a page's thumbnail)
    Page,    // a listener's own last output (the gallery's page)
};
