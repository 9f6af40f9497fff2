// Texture content for the benchmark: bytes that an LZ compressor shrinks about as much as
// it shrinks real block-compressed textures (roughly 1.3:1 to 2:1), neither noise nor zeros.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// A small, fast, deterministic generator, so an archive is the same for the same seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Uniform in [0, bound).
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

private:
    std::uint64_t state_;
};

struct ContentStyle {
    std::size_t unitBytes = 8;   // one compressed block (8 or 16) or four RGBA pixels (16)
    double repeatShare = 0.5;    // share of units that repeat a neighbour (left or above)
    bool opaqueAlphaHalf = false; // 16-byte blocks whose first half is the constant FF FF 00..00
};

// Fills one level of `unitsAcross` units per row. Fresh units are random; repeated ones
// copy the unit to the left or the one above, as flat or repeating areas of a real
// texture do. The repeat share sets the compression ratio.
void FillLevel(std::vector<std::uint8_t>& bytes, std::size_t unitsAcross, const ContentStyle& style, Random& random);

} // namespace bench
