// The demo archive's textures: pictures a person recognises in any image viewer, one
// texture of each stored format, each showing one thing the export must get right.
#pragma once

#include "fixture/Fixture.h"

#include <string>
#include <vector>

namespace demo {

struct DemoTexture {
    std::string name; // its entry in the demo name database; empty: left out, so the file is named by key
    fixture::Image image;
};

// In archive order; the archive gives them the keys 1000, 1001, ...
std::vector<DemoTexture> MakeDemoTextures();

} // namespace demo
