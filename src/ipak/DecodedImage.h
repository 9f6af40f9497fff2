// What the decode stage hands to the write stage for one entry: the entry, what its
// peek and its decoding found, and the decoded IWI file in a buffer the image owns.
#pragma once

#include "ipak/IPakFormat.h"
#include "ipak/IwiHeader.h"

#include <cstdint>

enum class DecodeOutcome {
    Decoded,       // Buffer holds the IWI file; Header is valid
    NotDecodable,  // the stored chain is damaged or does not fit the buffer
    PassedOver,    // not an exported image (no IWI magic, unknown code, normal map without -n)
    ReadFailed,    // the archive could not be read: fatal once the writer reaches it
    NotTaken,      // left out of the run's selection: never read, never counted
};

// The decode buffer starts just under 16 MiB and grows for the rare larger image; only
// the pages an image touches become resident.
constexpr std::uint32_t InitialImageBufferBytes = 0xFFFFFF;
constexpr std::uint64_t MaxImageBufferBytes = 1ull << 30;

struct DecodedImage {
    DecodedImage() = default;
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    // Takes the initial buffer; false when it cannot be had.
    bool Reserve();
    // Doubles the buffer up to MaxImageBufferBytes, dropping what it held.
    bool Grow();
    // Decoded bytes between the end of the 64-byte IWI header and End: all that the
    // image's levels may occupy. 0 when nothing past a header was decoded.
    std::uint64_t DecodedPixelBytes() const;

    std::int32_t Index = -1;
    IPakEntry Entry{};
    DecodeOutcome Outcome = DecodeOutcome::PassedOver;
    // The format code the peek found, counted by the writer; -1 when the peek found no
    // IWI magic or a code beyond the table (such entries are not counted).
    std::int32_t PeekedFormat = -1;
    // The peek's raw 16-bit width in the low half and height in the high half.
    std::uint32_t PeekedSize = 0;
    std::uint8_t PeekedFlags = 0;  // the peek's header flags
    IwiHeader Header{};
    std::uint32_t ReadErrorCode = 0;  // the system's code when Outcome is ReadFailed

    unsigned char* Buffer = nullptr;
    std::uint64_t BufferBytes = 0;
    // One past the decoded data. The writers consume the levels downward from here.
    unsigned char* End = nullptr;
};
