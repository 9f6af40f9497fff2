// The LZSS coder: pinned stream bytes, round trips of awkward inputs, damaged streams.
#include "foundation/Compressor.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Decodes `stream` through a fresh reader, `chunk` bytes per Read, stopping after
// `limit` bytes. `failed` reports the reader's verdict.
Bytes Decode(Bytes stream, std::size_t chunk, bool* failed = nullptr, std::size_t limit = 1u << 24)
{
    Pell::xFile_Memory source("", stream.data(), stream.size());
    std::unique_ptr<xCompressor> reader(xCompressor::AllocLZSS());
    Bytes out;
    if (reader->Attach(&source, 0, 8)) {
        Bytes piece(chunk);
        while (out.size() < limit) {
            const std::size_t got = reader->Read(piece.data(), chunk);
            out.insert(out.end(), piece.begin(), piece.begin() + got);
            if (got < chunk)
                break;
        }
    }
    if (failed)
        *failed = reader->Failed();
    return out;
}

Bytes Random(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<unsigned char>(rng());
    return b;
}

Bytes Repeat(const Bytes& unit, std::size_t times)
{
    Bytes b;
    for (std::size_t i = 0; i < times; ++i)
        b.insert(b.end(), unit.begin(), unit.end());
    return b;
}

TEST(Lzss, StreamBytesArePinned)
{
    // Three literals, then one reference to ring position 4078 of length 6 that
    // overlaps its own output.
    const std::string text = "abcabcabc";
    const Bytes stream{0x07, 'a', 'b', 'c', 0xEE, 0xF3};
    EXPECT_EQ(EncodeLZSS(reinterpret_cast<const unsigned char*>(text.data()), text.size()), stream);
    const Bytes decoded = Decode(stream, 64);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), text);
}

TEST(Lzss, ReferencesToTheZeroFilledRingDecodeAsZeros)
{
    // A stream from another encoder may point into the ring before anything was
    // written there: it holds zeros.
    const Bytes decoded = Decode({0x00, 0x00, 0x0F}, 64);
    EXPECT_EQ(decoded, Bytes(18, 0));
}

struct RoundTripCase {
    const char* name;
    Bytes input;
    std::size_t maxEncoded; // the encoder must do at least this well
};

Bytes WindowEdge()
{
    // The same block again at distances of exactly 4095 bytes (within reach; the copy
    // costs about a ninth) and 4096 bytes (out of reach; stored as literals).
    Bytes block = Random(4095, 7);
    Bytes b = block;
    b.insert(b.end(), block.begin(), block.end());
    b.push_back(1);
    b.insert(b.end(), block.begin(), block.end());
    return b;
}

const RoundTripCase RoundTrips[] = {
    {"Empty", {}, 0},
    {"OneByte", {0x42}, 2},
    {"TwoBytes", {0, 0}, 3},
    {"ThreeEqualBytes", {9, 9, 9}, 4},
    {"LongRun", Bytes(200000, 'a'), 200000 / 8},
    {"ShortPattern", Repeat({'n', 'a', 'm', 'e', '_', 0, 1}, 20000), 140000 / 8},
    {"Random", Random(70000, 1), 70000 + 70000 / 8 + 1},
    {"WindowEdge", WindowEdge(), 2 * (4095 + 4095 / 8 + 1) + 4095 / 8},
};

class LzssRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LzssRoundTrip, DecodesToTheInputWhateverTheReadSize)
{
    const RoundTripCase& c = GetParam();
    const Bytes encoded = EncodeLZSS(c.input.data(), c.input.size());
    EXPECT_LE(encoded.size(), c.maxEncoded);
    std::unique_ptr<xCompressor> reader(xCompressor::AllocLZSS());
    EXPECT_LE(c.input.size(), reader->MaxDecodedBytes(encoded.size()));
    for (const std::size_t chunk : {std::size_t(1), std::size_t(5), std::size_t(4096), std::size_t(1) << 20}) {
        bool failed = true;
        EXPECT_EQ(Decode(encoded, chunk, &failed), c.input) << "chunk " << chunk;
        EXPECT_FALSE(failed);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, LzssRoundTrip, ::testing::ValuesIn(RoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lzss, ReferenceCutOffIsDamage)
{
    bool failed = false;
    const Bytes decoded = Decode({0x01, 'x', 0x10}, 64, &failed); // literal, then half a reference
    EXPECT_EQ(decoded, Bytes{'x'});
    EXPECT_TRUE(failed);
}

TEST(Lzss, AttachRefusesABadOffsetOrSymbolWidth)
{
    Bytes stream{0x01, 'x'};
    Pell::xFile_Memory source("", stream.data(), stream.size());
    std::unique_ptr<xCompressor> reader(xCompressor::AllocLZSS());
    EXPECT_FALSE(reader->Attach(&source, 3, 8));
    EXPECT_FALSE(reader->Attach(&source, 0, 16));
}

TEST(Lzss, ArbitraryBytesDecodeWithinTheBound)
{
    std::unique_ptr<xCompressor> bound(xCompressor::AllocLZSS());
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        const Bytes garbage = Random(1 + seed * 7 % 2000, seed);
        const Bytes decoded = Decode(garbage, 333);
        ASSERT_LE(decoded.size(), bound->MaxDecodedBytes(garbage.size())) << "seed " << seed;
    }
    // The densest stream there is: groups of eight longest references.
    Bytes dense;
    for (int group = 0; group < 100; ++group) {
        dense.push_back(0x00);
        for (int r = 0; r < 8; ++r) {
            dense.push_back(0x00);
            dense.push_back(0x0F);
        }
    }
    EXPECT_EQ(Decode(dense, 4096).size(), 100u * 8 * 18);
    EXPECT_LE(100u * 8 * 18, bound->MaxDecodedBytes(dense.size()));
}

} // namespace
