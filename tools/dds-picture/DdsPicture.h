// The picture of an exported .dds file's first level (DXT1, DXT3 or DXT5; a cube map's
// first face), made as the tool makes its pictures: what the benchmarks and the digest
// tool feed the PNG encoder.
#pragma once

#include "texture/Picture.h"

#include <filesystem>
#include <vector>

// False for other formats and for files too short for their header's first level.
bool LoadDdsPicture(const std::filesystem::path& path, Picture& picture);

// The .dds files directly in `folder`, sorted by path.
std::vector<std::filesystem::path> DdsFilesIn(const std::filesystem::path& folder);
