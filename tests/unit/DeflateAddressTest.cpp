// igzip's levels 1 and 2 as built with the project's patch (patches/isa-l): the bytes of a
// stream must not depend on where its stream state lies. Released, the matcher hashed the
// stream's third byte from the state's address (bits 16 to 47) instead of from the input,
// so one hash slot chosen by the address received that position; the pictures then
// differed in about one process in a few hundred.
#include <isa-l/igzip_lib.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::uintptr_t Window = std::uintptr_t{1} << 16;
// igzip narrows its hash table to the input: 32 to 63 bytes use 32 slots. The slot the
// fault chose is the low 5 bits of a CRC-32C of the address's bits 16 to 47; over 32
// windows of 64 KiB aligned on their 2 MiB, bits 16 to 20 take every value, and the CRC's
// low 5 bits are a one-to-one function of those, so every slot is reached once.
constexpr std::size_t Windows = 32;

// The bytes two on from the start come back at once, so whether that position is in its
// own hash slot decides whether the repeat starts with a match or with a literal.
const std::string Input = "#!ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOPABCDEFGHIJKLMN";
// Its stream at levels 1 and 2 with every position in its own slot: eighteen literals and
// one match from the nineteenth byte to the end. With the fault, nearly every address gave
// a byte more (the repeat's first byte a literal).
const Bytes Expected = {0x78, 0x01, 0x53, 0x56, 0x74, 0x74, 0x72, 0x76, 0x71, 0x75, 0x73, 0xf7, 0xf0, 0xf4,
                        0xf2, 0xf6, 0xf1, 0xf5, 0xf3, 0x0f, 0xc0, 0xcf, 0x07, 0x00, 0x3b, 0x0e, 0x0d, 0x3e};

Bytes Deflate(isal_zstream& stream, int level, std::uint32_t bufferBytes, std::uint8_t* levelBuffer)
{
    std::memset(&stream, 0, sizeof stream);
    std::memset(levelBuffer, 0, bufferBytes);
    isal_deflate_stateless_init(&stream);
    Bytes in(Input.begin(), Input.end());
    Bytes out(256);
    stream.level = static_cast<std::uint32_t>(level);
    stream.level_buf = levelBuffer;
    stream.level_buf_size = bufferBytes;
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.next_in = in.data();
    stream.avail_in = static_cast<std::uint32_t>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<std::uint32_t>(out.size());
    EXPECT_EQ(isal_deflate_stateless(&stream), COMP_OK);
    EXPECT_EQ(stream.avail_in, 0u);
    out.resize(static_cast<std::size_t>(stream.next_out - out.data()));
    return out;
}

} // namespace

TEST(DeflateAddress, SameBytesWhereverTheStreamStateLies)
{
    // The expected stream is the input's.
    Bytes inflated(Input.size() + 1);
    uLongf inflatedBytes = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &inflatedBytes, Expected.data(), static_cast<uLong>(Expected.size())), Z_OK);
    ASSERT_EQ(std::string(inflated.begin(), inflated.begin() + static_cast<std::ptrdiff_t>(inflatedBytes)), Input);

    static_assert(sizeof(isal_zstream) < 16 * Window, "one state per window, used one at a time");
    const std::size_t span = Windows * Window;
    const std::unique_ptr<unsigned char[]> block(new unsigned char[2 * span + sizeof(isal_zstream)]);
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(block.get()) + span - 1) / span * span;

    const struct {
        int level;
        std::uint32_t bufferBytes;
    } levels[] = {{1, ISAL_DEF_LVL1_DEFAULT}, {2, ISAL_DEF_LVL2_DEFAULT}};
    for (const auto& setting : levels) {
        std::vector<std::uint8_t> levelBuffer(setting.bufferBytes);
        for (std::size_t w = 0; w < Windows; ++w) {
            // Each window's state overlaps the next windows', but only one is in use at a time.
            auto* stream = reinterpret_cast<isal_zstream*>(first + w * Window);
            EXPECT_EQ(Deflate(*stream, setting.level, setting.bufferBytes, levelBuffer.data()), Expected)
                << "level " << setting.level << ", stream state at " << static_cast<const void*>(stream);
        }
    }
}
