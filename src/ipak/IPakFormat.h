// On-disk records of the iPak container: the 16-byte header, section and index records.
#pragma once

#include <cstdint>

constexpr std::uint32_t IPakMagic = 0x4950414B;  // "KAPI" in file order
constexpr std::uint32_t IPakHeaderBytes = 16;
constexpr std::uint32_t IPakSectionBytes = 16;
constexpr std::uint32_t IPakEntryBytes = 16;
constexpr std::uint32_t SectionTypeIndex = 1;
constexpr std::uint32_t SectionTypeData = 2;

struct IPakHeader {
    std::uint32_t Magic;
    std::uint32_t Unused1;
    std::uint32_t Unused2;
    std::int32_t SectionCount;
};

struct IPakSection {
    std::uint32_t Type;
    std::uint32_t Offset;    // absolute file offset
    std::uint32_t Unused;
    std::uint32_t ItemCount;
};

struct IPakEntry {
    std::uint32_t Unused;
    std::uint32_t NameKey;   // looked up in the name database
    std::uint32_t Offset;    // relative to the data section
    std::uint32_t Size;      // stored bytes, from the first block header on
};

static_assert(sizeof(IPakHeader) == IPakHeaderBytes, "container header is 16 bytes");
static_assert(sizeof(IPakSection) == IPakSectionBytes, "section record is 16 bytes");
static_assert(sizeof(IPakEntry) == IPakEntryBytes, "index record is 16 bytes");

// Decoding of the little-endian records; the structs above hold host-order values.
IPakHeader DecodeHeader(const unsigned char* bytes);
IPakSection DecodeSection(const unsigned char* bytes);
IPakEntry DecodeEntry(const unsigned char* bytes);
