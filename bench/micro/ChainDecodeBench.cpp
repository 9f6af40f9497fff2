// The chunk-chain decode of one entry: a 2048 x 2048 DXT5 texture with its mip chain,
// stored the way the benchmark archive stores it.
#include "BenchContent.h"
#include "fixture/Fixture.h"
#include "ipak/EntryReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <lzo1x.h>

namespace {

// Builds the stored entry once per benchmark run. Seed 7 makes the content the same on every run.
fixture::Bytes StoredDxt5Entry()
{
    bench::Random random(7);
    bench::ContentStyle style;
    // Sixteen bytes is one DXT5 block, so FillLevel works in whole blocks.
    style.unitBytes = 16;
    style.repeatShare = 0.5;
    fixture::ImageDescription desc;
    desc.format = fixture::DXT5;
    desc.width = desc.height = 2048;
    desc.mipChain = true;
    // FillLevel gets the level's width in blocks, rounded up. For example, 2048 gives 512, and a
    // 2-pixel mip gives 1. Random is captured by reference, so every level continues one sequence.
    desc.filler = [&](int, int w, int, fixture::Bytes& bytes) { bench::FillLevel(bytes, (w + 3) / 4, style, random); };
    fixture::EntryLayout layout;
    layout.pieceBytes = 32768;
    layout.chunksPerBlock = 4;
    return fixture::EncodeEntry(fixture::MakeImage(desc).iwi, layout);
}

void DecodeChunkChain(benchmark::State& state)
{
    // LZO must be initialised before DecodeBlocks can decompress any chunk.
    lzo_init();
    const fixture::Bytes stored = StoredDxt5Entry();
    DecodedImage image;
    if (!image.Reserve()) {
        state.SkipWithError("no image buffer");
        return;
    }
    const IPakEntry entry{0, 1, 0, static_cast<std::uint32_t>(stored.size())};
    // The first BlockHeaderBytes are passed separately as the header, so only the bytes after them
    // are counted as block data.
    const std::uint32_t storedBytes = static_cast<std::uint32_t>(stored.size() - BlockHeaderBytes);

    std::uint64_t decoded = 0;
    for (auto _ : state) {
        if (!DecodeBlocks(stored.data(), stored.data() + BlockHeaderBytes, storedBytes, entry, image)) {
            state.SkipWithError("the entry did not decode");
            break;
        }
        // Keeps the size of the last decode, measured from Buffer to End. It feeds both the
        // throughput and stored_ratio.
        decoded = static_cast<std::uint64_t>(image.End - image.Buffer);
        benchmark::DoNotOptimize(image.Buffer);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded));
    // The stored size here includes the header, so the ratio is decoded bytes over everything
    // stored.
    state.counters["stored_ratio"] = double(decoded) / double(stored.size());
}
BENCHMARK(DecodeChunkChain)->Unit(benchmark::kMillisecond);

} // namespace
