// The per-block and per-pixel kernels on a 2048 x 2048 level: ATI2 decode through the
// normal-pixel table, the block flip, DXT5 alpha removal, and a whole normal map export
// beside the write of its 16 MiB of pixels alone (the export should stay within twice it).
#include "BenchContent.h"
#include "foundation/Memory.h"
#include "ipak/IwiHeader.h"
#include "output/NormalMap.h"
#include "output/TgaWriter.h"
#include "texture/AlphaRemoval.h"
#include "texture/Ati2.h"
#include "texture/FlipBlocks.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The side is 2048 pixels, which is 512 x 512 blocks of 4 x 4.
constexpr std::uint32_t Side = 2048;
// 512 * 512 blocks at 16 bytes each is 4 MiB of block data.
constexpr std::size_t BlockLevelBytes = std::size_t(Side / 4) * (Side / 4) * 16;
// 2048 * 2048 pixels at 4 bytes each is the 16 MiB of output pixels.
constexpr std::size_t PixelBytes = std::size_t(Side) * Side * 4;

// Seed 11 gives every benchmark in this file the same block content.
std::vector<std::uint8_t> BlockLevel()
{
    std::vector<std::uint8_t> level(BlockLevelBytes);
    bench::Random random(11);
    bench::ContentStyle style;
    style.unitBytes = 16;
    bench::FillLevel(level, Side / 4, style, random);
    return level;
}

std::string ScratchFolder()
{
    // The static initialiser runs once per process, so every benchmark shares one folder. mkdtemp
    // rewrites the XXXXXX in place. If it fails, plain /tmp is used.
    static const std::string folder = [] {
        char pattern[] = "/tmp/skyrend-bench-micro-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

void Ati2Decode(benchmark::State& state)
{
    std::vector<std::uint8_t> level = BlockLevel();
    TgaImage image;
    for (auto _ : state) {
        // The converter is built inside the loop, so its setup and PrepareOutput are timed with
        // the decode. The same image is handed to every converter.
        ATI2 converter;
        converter.SetLevel(Side, Side, level.data(), &image);
        // The flip is left out here because BlockFlip measures it on its own.
        converter.Flip = false;
        if (!converter.PrepareOutput()) {
            state.SkipWithError("no pixel storage");
            break;
        }
        converter.Convert();
        benchmark::DoNotOptimize(image.Pixels);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PixelBytes));
    // The pixel storage is freed once, after the loop.
    Mem_Free(image.Pixels);
}
BENCHMARK(Ati2Decode)->Unit(benchmark::kMillisecond);

void BlockFlip(benchmark::State& state)
{
    std::vector<std::uint8_t> level = BlockLevel();
    for (auto _ : state) {
        // The flip runs in place and the level is never restored. Each iteration therefore works
        // on the previous iteration's output.
        FlipBlocks(Side, Side, level.data());
        benchmark::DoNotOptimize(level.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BlockLevelBytes));
}
BENCHMARK(BlockFlip)->Unit(benchmark::kMillisecond);

void Dxt5AlphaRemoval(benchmark::State& state)
{
    std::vector<std::uint8_t> level = BlockLevel();
    for (auto _ : state) {
        // This also runs in place on the same level. Every iteration after the first gets blocks
        // that an earlier pass already processed.
        RemoveLevelAlpha(Side, Side, level.data());
        benchmark::DoNotOptimize(level.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BlockLevelBytes));
}
BENCHMARK(Dxt5AlphaRemoval)->Unit(benchmark::kMillisecond);

// The reference for the normal map export: its pixels written to a file, nothing more.
void WritePixelsOnly(benchmark::State& state)
{
    TgaImage image;
    image.Width = image.Height = Side;
    image.BytesPerPixel = 4;
    image.BitsPerPixel = 32;
    // TGA image type 2 is uncompressed true-colour. With 4 bytes and 32 bits per pixel, the file's
    // pixel data is PixelBytes long.
    image.ImageType = 2;
    image.Size = image.Capacity = static_cast<std::uint32_t>(PixelBytes);
    image.Pixels = static_cast<unsigned char*>(Mem_Alloc(PixelBytes));
    std::memset(image.Pixels, 0x5A, PixelBytes);
    image.Complete = true;
    const std::string path = ScratchFolder() + "/pixels.tga";
    Pell::ClosePool closes;
    for (auto _ : state)
        if (!WriteTga(image, path.c_str(), closes, 0)) {
            state.SkipWithError("cannot write");
            break;
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PixelBytes));
    Mem_Free(image.Pixels);
    unlink(path.c_str());
}
// Real time is used because the cost is file writing, which CPU time would undercount.
BENCHMARK(WritePixelsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decode, third component, flip and write, as the export does it for one entry.
void NormalMapExport(benchmark::State& state)
{
    const std::vector<std::uint8_t> level = BlockLevel();
    WriteSettings settings;
    settings.OutputDir = ScratchFolder().c_str();
    // The stage is created once with a count of 1 and shared by every export in the loop.
    WriteStage stage(settings, 1, nullptr);
    DecodedImage image;
    // The buffer holds a zeroed header area followed by one block level. The format and size come
    // from image.Header, not from those bytes.
    image.BufferBytes = IwiHeaderBytes + BlockLevelBytes;
    image.Buffer = static_cast<unsigned char*>(Mem_Alloc(image.BufferBytes));
    std::memset(image.Buffer, 0, IwiHeaderBytes);
    image.Header.Format = FormatNormal;
    image.Header.Width = image.Header.Height = static_cast<std::int16_t>(Side);
    EntryOutputs outputs;
    outputs.Main = (ScratchFolder() + "/normal.tga").c_str();
    outputs.WriteMain = true;
    for (auto _ : state) {
        // The untimed copy puts back the original blocks and resets End before each export. Every
        // timed export then starts from the same input.
        state.PauseTiming();
        std::memcpy(image.Buffer + IwiHeaderBytes, level.data(), level.size());
        image.End = image.Buffer + image.BufferBytes;
        state.ResumeTiming();
        if (!WriteNormalMap(stage, image, outputs)) {
            state.SkipWithError("the normal map was not written");
            break;
        }
    }
    // Throughput is counted in the same 16 MiB of pixels as WritePixelsOnly, so the two rates
    // compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PixelBytes));
    // Removes the exported file, which every iteration wrote to the same path.
    unlink((ScratchFolder() + "/normal.tga").c_str());
}
BENCHMARK(NormalMapExport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
