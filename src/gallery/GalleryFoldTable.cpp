#include "gallery/GalleryFoldTable.h"

#include "foundation/CaseFold.h"

#include <cstdint>
#include <vector>

namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;

struct FoldRun {
    char32_t First = 0;
    std::uint32_t Count = 0;
    std::uint32_t Step = 1;
    std::int64_t Delta = 0;
};

std::int64_t DeltaOf(char32_t c)
{
    return static_cast<std::int64_t>(FoldCase(c)) - static_cast<std::int64_t>(c);
}

// Capitals and small letters often alternate (step 2); other blocks shift whole ranges
// (step 1). Each run takes the longer of the two from its first code point.
std::vector<FoldRun> FoldRuns()
{
    std::vector<FoldRun> runs;
    for (char32_t c = 0; c <= LastCodePoint; ++c) {
        const std::int64_t delta = DeltaOf(c);
        if (delta == 0 || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        FoldRun best;
        for (const std::uint32_t step : {1u, 2u}) {
            FoldRun run{c, 1, step, delta};
            while (c + run.Count * step <= LastCodePoint && DeltaOf(c + run.Count * step) == delta)
                ++run.Count;
            if (run.Count > best.Count)
                best = run;
        }
        if (best.Step == 1) {
            runs.push_back(best);
            c += best.Count - 1;
            continue;
        }
        // Alternating: the code points between the run's members are taken by later runs.
        runs.push_back(best);
        for (std::uint32_t i = 0; i + 1 < best.Count; ++i) {
            const char32_t between = c + i * 2 + 1;
            if (DeltaOf(between) != 0)
                runs.push_back({between, 1, 1, DeltaOf(between)});
        }
        c += (best.Count - 1) * 2;
    }
    return runs;
}

std::string TableText()
{
    std::string text = "[";
    for (const FoldRun& run : FoldRuns()) {
        if (text.size() > 1)
            text += ',';
        text += std::to_string(static_cast<std::uint32_t>(run.First)) + ',' + std::to_string(run.Count) + ',' +
                std::to_string(run.Step) + ',' + std::to_string(run.Delta);
    }
    text += ']';
    return text;
}

} // namespace

const std::string& GalleryFoldTable()
{
    static const std::string table = TableText();
    return table;
}
