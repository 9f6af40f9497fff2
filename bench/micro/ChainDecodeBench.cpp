// The chunk-chain decode of one entry: a 2048 x 2048 DXT5 texture with its mip chain,
// stored the way the benchmark archive stores it.
#include "BenchContent.h"
#include "app/ExportSession.h"
#include "fixture/Fixture.h"
#include "foundation/Memory.h"
#include "ipak/EntryReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <lzo1x.h>

namespace {

fixture::Bytes StoredDxt5Entry()
{
    bench::Random random(7);
    bench::ContentStyle style;
    style.unitBytes = 16;
    style.repeatShare = 0.5;
    fixture::ImageSpec desc;
    desc.format = fixture::DXT5;
    desc.width = desc.height = 2048;
    desc.mipChain = true;
    desc.filler = [&](int, int w, int, fixture::Bytes& bytes) { bench::FillLevel(bytes, (w + 3) / 4, style, random); };
    fixture::EntryLayout layout;
    layout.pieceBytes = 32768;
    layout.chunksPerBlock = 4;
    return fixture::EncodeEntry(fixture::MakeImage(desc).iwi, layout);
}

void DecodeChunkChain(benchmark::State& state)
{
    lzo_init();
    const fixture::Bytes stored = StoredDxt5Entry();
    ExportSession session("bench.ipak", "out");
    session.ReadBufferBytes = static_cast<std::uint32_t>(stored.size());
    session.ReadBuffer = static_cast<unsigned char*>(Mem_Alloc(stored.size()));
    std::memcpy(session.ReadBuffer, stored.data() + BlockHeaderBytes, stored.size() - BlockHeaderBytes);
    session.ReadBytes = static_cast<std::uint32_t>(stored.size() - BlockHeaderBytes);
    session.ImageBufferBytes = InitialImageBufferBytes;
    session.ImageBuffer = static_cast<unsigned char*>(Mem_Alloc(InitialImageBufferBytes));
    const IPakEntry entry{0, 1, 0, static_cast<std::uint32_t>(stored.size())};

    std::uint64_t decoded = 0;
    for (auto _ : state) {
        std::memcpy(session.BlockHeader, stored.data(), BlockHeaderBytes);
        if (!DecodeBlocks(session, entry)) {
            state.SkipWithError("the entry did not decode");
            break;
        }
        decoded = static_cast<std::uint64_t>(session.ImageEnd - session.ImageBuffer);
        benchmark::DoNotOptimize(session.ImageBuffer);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded));
    state.counters["stored_ratio"] = double(decoded) / double(stored.size());
    Mem_Free(session.ReadBuffer);
    Mem_Free(session.ImageBuffer);
    session.ReadBuffer = session.ImageBuffer = nullptr;
}
BENCHMARK(DecodeChunkChain)->Unit(benchmark::kMillisecond);

} // namespace
