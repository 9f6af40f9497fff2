// The real-content benchmark archive: the pictures of a folder (PNG, JPEG, TGA, BMP; every
// file stb_image reads, in the order of their paths) as block-compressed textures with full
// mip chains, encoded by libsquish: DXT1 for opaque pictures, DXT5 for those with any
// transparent pixel.
#pragma once

#include "fixture/Fixture.h"

#include <string>

namespace bench {

struct PictureArchiveTotals {
    int textures = 0;
    int withAlpha = 0;
    int unreadable = 0; // files that are not pictures stb_image reads, passed over
    std::uint64_t pixels = 0; // of the top levels
};

// libsquish spreads each image over OpenMP threads that spin between calls; run with
// OMP_NUM_THREADS=1 and let `threads` share the pictures out instead.
// Appends one entry per picture under `folder` to `archive`, keyed by a hash of its path
// relative to the folder, stored as LZO chunks the way the synthetic archive is. Encodes
// on `threads` threads; the result does not depend on their number.
PictureArchiveTotals AddPictures(const std::string& folder, unsigned threads, fixture::ArchiveDescription& archive);

} // namespace bench
