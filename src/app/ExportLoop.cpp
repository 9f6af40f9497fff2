#include "app/ExportLoop.h"

#include "foundation/Dir.h"
#include "ipak/DecodeAhead.h"
#include "ipak/FatalErrors.h"
#include "platform/Platform.h"
#include "report/SizeReport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Fewer than this many .dds files in the output folder means a partial earlier export
// whose files are kept; none, or more, means the folder is written afresh.
constexpr int UpdateOverrideLimit = 25;
// One thread decodes while this one writes: on two cores that is the whole machine.
constexpr int DecodeThreads = 1;

bool EndsWithIgnoringCase(const std::string& name, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    if (name.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

} // namespace

int CountFiles(Pell::xStr folder, const char* extension, int limit)
{
    Platform::FolderSearch search(folder.IsEmpty() ? "." : folder.c_str());
    if (!search.IsOpen())
        return -1;
    int matches = 0;
    std::string name;
    while (matches <= limit && search.Next(name))
        if (EndsWithIgnoringCase(name, extension ? extension : ""))
            ++matches;
    if (matches == 0)
        return -1;
    return matches > limit ? 1 : 0;
}

void ExportEntries(const IPakArchive& archive, WriteStage& writer, bool updateOverride, ExportMode mode,
                   const EntrySelection* taken)
{
    DecodeAhead decoding(archive, writer.Settings.ExportNormals, mode == ExportMode::Overlapped ? DecodeThreads : 0,
                         taken);
    if (!decoding.Start()) {
        // Without its buffers no entry can be read; every entry taken counts as not decodable.
        writer.Counts.Undecodable += taken != nullptr
            ? static_cast<std::uint32_t>(std::count(taken->begin(), taken->end(), true))
            : static_cast<std::uint32_t>(archive.EntryCount);
        return;
    }
    writer.Stems.Plan(archive, writer.Settings);
    Pell::Dir::PellCreateDirectory(writer.Settings.OutputDir.c_str());
    if (updateOverride && !writer.Settings.UpdateExisting)
        writer.Settings.UpdateExisting = CountFiles(writer.Settings.OutputDir, ".dds", UpdateOverrideLimit) != 0;

    for (std::int32_t i = 0; i < archive.EntryCount; ++i) {
        DecodedImage& image = decoding.Next();
        if (image.Outcome == DecodeOutcome::ReadFailed) {
            const std::uint32_t code = image.ReadErrorCode;
            decoding.Stop();
            FinishOutputs(writer);
            ReadError(code);
        }
        WriteEntry(writer, image);
        decoding.Release(image);
    }
    FinishWrites(writer);
    decoding.Stop();
    if (writer.Settings.LogDimensions)
        PrintSizeReport(writer.SizeList);
}
