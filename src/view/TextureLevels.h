// What -view serves of a texture's stored data: how many levels and faces it has, one
// level's (or face's) pixels, and its thumbnail, each decoded by the code the export
// writes its files with, so the values are the files' values.
#pragma once

#include "ipak/IwiHeader.h"
#include "png/PngEncoder.h"
#include "view/ViewArchive.h"

#include <cstdint>
#include <string>

// The levels a texture stores, largest first: one for a single-level image or a cube
// map, else the full chain (a normal map's too, though its .tga holds the first alone).
std::uint32_t ServedLevelCount(const IwiHeader& header);
// Six for a cube map (a normal map never counts as one), else one.
std::uint32_t ServedFaceCount(const IwiHeader& header);

// Where a decode may stop in a texture's IWI data (header, then its levels smallest
// first, each right after the other) for the request to have what it needs: the end of
// level `level` (0 the largest), or of the level the thumbnail is made from. 0 (decode it
// all) for the largest level, and for a single level or a cube map, whose one level is
// found from the data's end whatever lies before it.
std::uint64_t DecodedBytesThrough(const IwiHeader& header, std::uint32_t level);
std::uint64_t DecodedBytesForThumbnail(const IwiHeader& header);
// The IWI data's bytes: the header and every stored level (each face of a cube map).
std::uint64_t FullDecodedBytes(const IwiHeader& header);

// The pixels answer: width and height as 32-bit little-endian numbers, then width x
// height RGBA pixels, rows top first. Colour formats as their .dds reads, alpha as
// stored (never removed, never premultiplied); a normal map as its .tga reads (blocks
// flipped as -n flips them, blue rebuilt, alpha 255). Faces in the order +X -X +Y -Y +Z
// -Z. False when the level or face does not exist or its bytes are not all there.
bool EncodeLevelPixels(const LoadedTexture& texture, std::uint32_t level, std::uint32_t face, std::string& body);

// The thumbnail the exported gallery would show: made from the level the gallery picks,
// only that level decoded. `alphaRemoved`: the export would make the DXT5 alpha opaque.
bool EncodeServedThumbnail(LoadedTexture& texture, bool alphaRemoved, EncodedPng& png);
