// The picture of a 2048 x 2048 DXT1 and DXT5 texture of benchmark content: decoding the
// blocks to pixels, and encoding those pixels as a PNG. Bytes are picture bytes.
#include "BenchContent.h"
#include "ipak/IwiHeader.h"
#include "png/PngEncoder.h"
#include "texture/Picture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A side of 2048 gives 512 x 512 blocks.
constexpr std::uint32_t Side = 2048;

struct Texture {
    IwiHeader Header{};
    std::vector<std::uint8_t> Level;
};

// Makes a single level with no mips. DXT1 blocks are 8 bytes and the others 16, so a level is 512
// * 512 * 8 = 2 MiB for DXT1 and 4 MiB for DXT5. The seed is the format number, so the two formats
// get different content that repeats from run to run.
Texture MakeTexture(int format)
{
    Texture texture;
    texture.Header.Format = static_cast<std::uint8_t>(format);
    texture.Header.Width = static_cast<std::int16_t>(Side);
    texture.Header.Height = static_cast<std::int16_t>(Side);
    const std::size_t blockBytes = format == FormatDXT1 ? 8 : 16;
    texture.Level.resize(std::size_t(Side / 4) * (Side / 4) * blockBytes);
    bench::Random random(format);
    bench::ContentStyle style;
    style.unitBytes = blockBytes;
    bench::FillLevel(texture.Level, Side / 4, style, random);
    return texture;
}

void BuildPicture(benchmark::State& state)
{
    // The picture is reused across iterations, so only the first build can pay for growing its
    // pixel storage.
    const Texture texture = MakeTexture(static_cast<int>(state.range(0)));
    Picture picture;
    for (auto _ : state) {
        BuildTexturePicture(texture.Header, texture.Level.data() + texture.Level.size(), texture.Level.size(), false,
                            picture);
        benchmark::DoNotOptimize(picture.Pixels.data());
    }
    // Throughput is counted in the decoded picture's bytes, not in block bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.Pixels.size()));
}
BENCHMARK(BuildPicture)->Arg(FormatDXT1)->Arg(FormatDXT5)->Unit(benchmark::kMillisecond);

void EncodePicture(benchmark::State& state)
{
    const Texture texture = MakeTexture(static_cast<int>(state.range(0)));
    Picture picture;
    // The picture is built once, outside the loop, so only the PNG encoding is timed.
    BuildTexturePicture(texture.Header, texture.Level.data() + texture.Level.size(), texture.Level.size(), false,
                        picture);
    std::size_t pngBytes = 0;
    for (auto _ : state) {
        // A fresh EncodedPng each iteration means no encode reuses the previous output.
        EncodedPng png;
        if (!EncodePng(picture, png)) {
            state.SkipWithError("not encoded");
            break;
        }
        pngBytes = png.Size;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.Pixels.size()));
    // The ratio of PNG size to picture size comes from the last iteration's output.
    state.counters["png/picture"] = static_cast<double>(pngBytes) / static_cast<double>(picture.Pixels.size());
}
BENCHMARK(EncodePicture)->Arg(FormatDXT1)->Arg(FormatDXT5)->Unit(benchmark::kMillisecond);

} // namespace
