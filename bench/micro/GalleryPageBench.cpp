// Writing the gallery page of N textures with names like an artist's (the page alone,
// without the thumbnails): what -html spends on the markup and the records.
#include "gallery/GalleryPage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void GalleryPage(benchmark::State& state)
{
    std::vector<GalleryCard> cards(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        GalleryCard& card = cards[i];
        const std::string name = "env_rock_wall_" + std::to_string(10000 + i) + "_col";
        card.FileName = name + ".dds";
        card.LinkName = card.FileName;
        card.ThumbName = "thumbs/" + name + ".png";
        card.ThumbWidth = card.ThumbHeight = 8;
        card.Format = i % 3 ? "DXT1" : "DXT5";
        card.Width = card.Height = 8;
        card.Levels = 1;
        card.Key = static_cast<std::uint32_t>(i * 2654435761u);
    }
    GalleryHeading heading;
    heading.ArchiveName = "bench.ipak";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = GalleryPageText(heading, cards);
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(GalleryPage)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
