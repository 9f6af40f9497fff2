// The Huffman coder: pinned stream bytes, round trips of awkward inputs, damaged streams.
#include "foundation/Compressor.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A 4-byte decoded length followed by 128 bytes, which hold a 4-bit code length for each of the
// 256 values.
constexpr std::size_t Preamble = 4 + 128;

// Decodes `stream` through a fresh reader, `chunk` bytes per Read. `attached` and
// `failed` report the reader's verdicts.
Bytes Decode(Bytes stream, std::size_t chunk, bool* failed = nullptr, bool* attached = nullptr)
{
    Pell::xFile_Memory source("", stream.data(), stream.size());
    std::unique_ptr<xCompressor> reader(xCompressor::AllocHuffman());
    Bytes out;
    const bool ok = reader->Attach(&source, 0, 8);
    if (ok) {
        Bytes piece(chunk);
        for (;;) {
            // Reading ends at the first short read. With a chunk of 1 that means one Read per byte
            // plus a last one returning 0.
            const std::size_t got = reader->Read(piece.data(), chunk);
            out.insert(out.end(), piece.begin(), piece.begin() + got);
            if (got < chunk)
                break;
        }
    }
    // The verdicts are reported even when Attach fails; then no Read was made and the output is
    // empty.
    if (attached)
        *attached = ok;
    if (failed)
        *failed = reader->Failed();
    return out;
}

// A stream preamble: decoded length and the code length of each listed value.
Bytes Stream(std::uint32_t length, const std::vector<std::pair<unsigned char, unsigned>>& codeLengths, Bytes bits)
{
    Bytes s(Preamble, 0);
    // The decoded length is stored low byte first.
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<unsigned char>(length >> (8 * i));
    for (const auto& [value, len] : codeLengths)
        s[4 + value / 2] |= static_cast<unsigned char>(len << (value % 2 ? 4 : 0));
    s.insert(s.end(), bits.begin(), bits.end());
    return s;
}

Bytes Random(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<unsigned char>(rng());
    return b;
}

// Value i occurs fib(i) times: an optimal code for these is 24 levels deep, so the
// encoder must flatten it to fit 15-bit codes.
Bytes FibonacciCounts()
{
    Bytes b;
    std::uint64_t a = 1, c = 1;
    for (unsigned char v = 0; v < 25; ++v) {
        // Value v is repeated as many times as the running count holds: 1, 1, 2, 3, 5 and so on,
        // up to 75025 for the last of the 25 values.
        b.insert(b.end(), a, v);
        const std::uint64_t next = a + c;
        a = c;
        c = next;
    }
    return b;
}

// Each of the 256 values appears three times. With equal counts every code is 8 bits, which is
// where the 768-byte bound comes from.
Bytes AllValues()
{
    Bytes b;
    for (int r = 0; r < 3; ++r)
        for (int v = 0; v < 256; ++v)
            b.push_back(static_cast<unsigned char>(v));
    return b;
}

TEST(Huffman, StreamBytesArePinned)
{
    // 'a' twice, 'b' once: one-bit codes 0 and 1, so the bits are 0 0 1, padded.
    const std::string text = "aab";
    // 'a' and 'b' get length 1 each. Bits fill from the most significant end, so 0 0 1 is 0x20.
    const Bytes stream = Stream(3, {{'a', 1}, {'b', 1}}, {0x20});
    EXPECT_EQ(EncodeHuffman(reinterpret_cast<const unsigned char*>(text.data()), text.size()), stream);
    const Bytes decoded = Decode(stream, 16);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), text);
}

struct RoundTripCase {
    const char* name;
    Bytes input;
    std::size_t maxEncoded; // the encoder must do at least this well
};

const RoundTripCase RoundTrips[] = {
    {"Empty", {}, Preamble},
    {"OneByte", {0x42}, Preamble + 1},
    {"OneValueRepeated", Bytes(100000, 'z'), Preamble + 100000 / 8},
    {"TwoValues", Bytes{1, 2, 2, 2, 1, 2}, Preamble + 1},
    {"AllValues", AllValues(), Preamble + 768},
    {"Random", Random(50000, 3), Preamble + 50000 + 50000 / 50},
    {"DeepTreeIsFlattened", FibonacciCounts(), Preamble + FibonacciCounts().size()},
};

class HuffmanRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(HuffmanRoundTrip, DecodesToTheInputWhateverTheReadSize)
{
    const RoundTripCase& c = GetParam();
    const Bytes encoded = EncodeHuffman(c.input.data(), c.input.size());
    EXPECT_LE(encoded.size(), c.maxEncoded);
    std::unique_ptr<xCompressor> reader(xCompressor::AllocHuffman());
    // MaxDecodedBytes bounds what a stream of a given size may decode to, and the bound must cover
    // every real input.
    EXPECT_LE(c.input.size(), reader->MaxDecodedBytes(encoded.size()));
    // Reads of 1 byte, 7 bytes and one larger than any input exercise output that is split,
    // straddled and taken whole.
    for (const std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(1) << 20}) {
        bool failed = true;
        EXPECT_EQ(Decode(encoded, chunk, &failed), c.input) << "chunk " << chunk;
        EXPECT_FALSE(failed);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, HuffmanRoundTrip, ::testing::ValuesIn(RoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    Bytes stream;
    bool attaches;
    std::size_t decodedBytes;
};

// Three one-bit codes cannot all exist, so that stream is refused. BitsEndEarly has one byte of
// bits: with one-bit codes each bit yields a value, so 8 of the claimed 10 come out before
// failure.
const DamageCase Damages[] = {
    {"PreambleCutShort", Bytes(Preamble - 1, 0), false, 0},
    {"OverSubscribedLengths", Stream(1, {{'a', 1}, {'b', 1}, {'c', 1}}, {0x00}), false, 0},
    {"LengthButNoValues", Stream(5, {}, {0xFF}), false, 0},
    {"BitsEndEarly", Stream(10, {{'a', 1}, {'b', 1}}, {0x55}), true, 8},
    {"PatternNoValueOwns", Stream(2, {{'a', 2}}, {0x30}), true, 1}, // 00 is 'a'; 11 is nobody's
};

class HuffmanDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(HuffmanDamage, IsReportedNotTrusted)
{
    const DamageCase& c = GetParam();
    // The starting values are the opposite of what is expected, so a reader that never sets them
    // cannot pass.
    bool failed = false, attached = true;
    const Bytes decoded = Decode(c.stream, 64, &failed, &attached);
    EXPECT_EQ(attached, c.attaches);
    EXPECT_TRUE(failed);
    EXPECT_EQ(decoded.size(), c.decodedBytes);
}

INSTANTIATE_TEST_SUITE_P(Streams, HuffmanDamage, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Huffman, ArbitraryCodesAndBitsDecodeWithinTheBound)
{
    std::unique_ptr<xCompressor> bound(xCompressor::AllocHuffman());
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        // Random lengths are mostly over-subscribed; thin them out so many attach.
        Bytes stream = Random(Preamble + seed % 500, seed);
        // Only the code-length bytes are touched; any not divisible by 4 are zeroed. The length
        // field stays random and can claim far more than the bits hold.
        for (std::size_t k = 4; k < Preamble; ++k)
            if (stream[k] % 4 != 0)
                stream[k] = 0;
        const Bytes decoded = Decode(stream, 100);
        // Whatever length the preamble claims, the output must stay within the bound for the
        // stream's size.
        ASSERT_LE(decoded.size(), bound->MaxDecodedBytes(stream.size())) << "seed " << seed;
    }
}

} // namespace
