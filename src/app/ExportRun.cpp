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
#include <string>
#include <utility>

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

// The flags the run was given, for the gallery's heading; paths are left out.
std::string OptionsText()
{
    const std::pair<bool, const char*> flags[] = {
        {Options.ExportNormals, "-n"},    {Options.UpdateExisting, "-u"}, {Options.NoUpdateOverride, "-a"},
        {Options.PrefixFormatName, "-p"}, {Options.LogDimensions, "-d"},  {FlipNormals == 0, "-nf"},
        {Options.NoAlphaRemoval, "-ra"},  {Options.NoNameLinker, "-l"},   {Options.WritePngs, "-png"},
        {Options.WriteGallery, "-html"},
    };
    std::string text;
    for (const auto& flag : flags) {
        if (!flag.first)
            continue;
        if (!text.empty())
            text += ' ';
        text += flag.second;
    }
    return text;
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
    settings.WriteGallery = Options.WriteGallery;
    settings.RunOptions = OptionsText();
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

void PrintSummary(const WriteCounts& counts, const Pell::xStr& galleryPath, const Pell::StopWatch& timer)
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
    if (!galleryPath.IsEmpty())
        out << DarkGrey << "Gallery: " << Grey << galleryPath.c_str() << GreyEndl;
    PrintExportStats();
}

} // namespace

int RunExport(ExportMode mode)
{
    Pell::StopWatch timer;
    const Pell::xStr outputFolder = ChooseOutputFolder();
    IPakArchive archive(Options.InputPath);

    const ProgressListener progress;
    WriteSettings settings = SettingsFromOptions(outputFolder);
    if (settings.UseNameLinker)
        PrepareNameLinker();

    if (!Pell::Dir::FileExsits(archive.Path.c_str()) || !HasIPakExtension(archive)) {
        std::cout << Red << "File Not Valid";
        return 1;
    }

    Options.InputPath.StripPath();
    settings.ArchiveName = Options.InputPath.c_str();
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

    PrintSummary(writer.Counts, writer.GalleryPath, timer);
    return writer.Counts.WriteFailed == 0 && writer.Counts.Undecodable == 0 ? 0 : 1;
}
