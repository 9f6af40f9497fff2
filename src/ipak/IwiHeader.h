// The 64-byte IWI image header at the start of every decoded entry, and the table of
// image formats by their code.
#pragma once

#include <cstdint>

constexpr std::uint32_t IwiHeaderBytes = 64;
constexpr int FormatCodeCount = 15;

constexpr int FormatRGBA8 = 1;
constexpr int FormatBGR8 = 2;
constexpr int FormatDXT1 = 11;
constexpr int FormatDXT3 = 12;
constexpr int FormatDXT5 = 13;
constexpr int FormatNormal = 14;

constexpr std::uint8_t IwiFlagCubeMap = 0x04;      // six faces
constexpr std::uint8_t IwiFlagRemovableAlpha = 0x10; // DXT5 alpha may be made opaque

struct IwiHeader {
    std::uint8_t Format;
    std::uint8_t Flags;
    std::int16_t Width;   // signed, as the writers read it
    std::int16_t Height;
    std::uint32_t LevelOffsets[8];

    bool IsCubeMap() const { return (Flags & IwiFlagCubeMap) != 0; }
    // A single-level image stores eight equal level offsets.
    bool HasSingleLevel() const;
};

// Reads the header fields from decoded bytes (at least IwiHeaderBytes of them).
IwiHeader DecodeIwiHeader(const unsigned char* bytes);

// Format names by code; null where a code has no name (and is never exported).
extern const char* const FormatNames[FormatCodeCount];

// Images seen per format code, whether exported or not.
using FormatCounts = std::uint32_t[FormatCodeCount];
