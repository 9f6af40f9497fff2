#include "app/ExportRun.h"

#include "app/Options.h"
#include "app/Progress.h"
#include "foundation/ConsoleStyle.h"
#include "foundation/Dir.h"
#include "foundation/StopWatch.h"
#include "ipak/Container.h"
#include "linker/NameLinker.h"
#include "report/ExportStats.h"

#include <iomanip>
#include <iostream>

namespace {

Pell::xStr ChooseOutputFolder()
{
    if (!Options.OutputDir.IsEmpty())
        return Options.OutputDir;
    Pell::xStr folder = Pell::Dir::ExeFolder();
    folder += Platform::PathSeparator;
    folder += "exported";
    return folder;
}

WriteSettings SettingsFromOptions(const Pell::xStr& outputFolder)
{
    WriteSettings settings;
    settings.OutputDir = outputFolder;
    settings.LogDimensions = Options.LogDimensions;
    settings.PrefixFormatName = Options.PrefixFormatName;
    settings.ExportNormals = Options.ExportNormals;
    settings.UpdateExisting = Options.UpdateExisting;
    settings.RemoveAlpha = !Options.NoAlphaRemoval;
    settings.UseNameLinker = !Options.NoNameLinker;
    settings.WritePngs = Options.WritePngs;
    return settings;
}

bool OpenArchive(IPakArchive& archive)
{
    archive.File = Platform::OpenForReading(archive.Path.c_str());
    return archive.File != Platform::InvalidFile && ReadHeader(archive) && ReadEntryIndex(archive);
}

// The progress listener lives as long as the run, on the utility library's heap.
struct ProgressListener {
    Progress bar;
    ProgressListener() { ProgressCallback = new (std::nothrow) Pell::ClassCallback<Progress>(&bar, &Progress::Update); }
    ~ProgressListener()
    {
        delete ProgressCallback;
        ProgressCallback = nullptr;
    }
};

void PrintSummary(const WriteCounts& counts, const Pell::StopWatch& timer)
{
    std::ostream& out = std::cout;
    float linkedShare = 0.0f;
    // With nothing exported the share has no meaning; it shows as 0 rather than "inf".
    if (!Options.NoNameLinker && counts.Linked != 0 && counts.Exported != 0)
        linkedShare = static_cast<float>(static_cast<double>(counts.Linked) / counts.Exported * 100.0);

    out << "\n\n\n";
    out << DarkGrey << "DDS Exported: " << Grey << counts.Exported << GreyEndl;
    if (Options.WritePngs)
        out << DarkGrey << "PNG Written: " << Grey << counts.PngWritten << GreyEndl;
    if (counts.WriteFailed > 0)
        out << DarkGrey << "Write Failed: " << Red << counts.WriteFailed << GreyEndl;
    if (counts.Undecodable > 0)
        out << DarkGrey << "Not Decodable: " << Red << counts.Undecodable << GreyEndl;
    if (!Options.NoNameLinker)
        out << DarkGrey << "IWI Names Linked: " << Grey << counts.Linked << " (" << Red << std::setprecision(3)
            << linkedShare << "%" << Grey << ")" << GreyEndl;
    out << DarkGrey << "Export Time: " << Grey << std::setprecision(3) << timer.ElapsedSec() << " sec" << GreyEndl;
    PrintExportStats();
}

} // namespace

int RunExport(ExportMode mode)
{
    Pell::StopWatch timer;
    const Pell::xStr outputFolder = ChooseOutputFolder();
    IPakArchive archive(Options.InputPath);

    const ProgressListener progress;
    const WriteSettings settings = SettingsFromOptions(outputFolder);
    if (settings.UseNameLinker)
        PrepareNameLinker();

    if (!Pell::Dir::FileExsits(archive.Path.c_str()) || !HasIPakExtension(archive)) {
        std::cout << Red << "File Not Valid";
        return 1;
    }

    Options.InputPath.StripPath();
    std::cout << DarkGrey << "\nLoading: " << Grey << Options.InputPath.c_str() << "  ";
    timer.Start();
    if (!OpenArchive(archive)) {
        std::cout << Red << "Error";
        return 1;
    }

    std::cout << Green << "OK";
    std::cout << DarkGrey << "\niPack Contains: " << Grey << static_cast<std::uint32_t>(archive.EntryCount) << " iwi's"
              << GreyEndl;
    std::cout << DarkGrey << "Running Export....\n\n" << Grey;
    WriteStage writer(settings, archive.EntryCount, ProgressCallback);
    ExportEntries(archive, writer, !Options.NoUpdateOverride, mode);
    timer.Stop();

    PrintSummary(writer.Counts, timer);
    return writer.Counts.WriteFailed == 0 && writer.Counts.Undecodable == 0 ? 0 : 1;
}
