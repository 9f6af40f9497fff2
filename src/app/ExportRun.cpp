#include "app/ExportRun.h"

#include "app/ConsoleStyle.h"
#include "app/ExportSession.h"
#include "app/Options.h"
#include "app/Progress.h"
#include "foundation/Dir.h"
#include "foundation/StopWatch.h"
#include "ipak/Container.h"
#include "ipak/ExportLoop.h"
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

void ApplyOptions(ExportSession& session)
{
    if (Options.LogDimensions)
        session.LogDimensions = 1;
    if (Options.PrefixFormatName)
        session.PrefixFormatName = 1;
    if (Options.ExportNormals)
        session.ExportNormals = 1;
    if (Options.UpdateExisting)
        session.UpdateExisting = 1;
    if (!Options.NoUpdateOverride)
        session.UpdateOverride = 1;
    if (Options.NoAlphaRemoval)
        session.RemoveAlpha = 0;
    if (Options.WritePngs)
        session.WritePngs = 1;
    if (Options.NoNameLinker)
        session.UseNameLinker = 0;
    else
        PrepareNameLinker();
}

bool OpenArchive(ExportSession& session)
{
    session.File = Platform::OpenForReading(session.InputPath.c_str());
    return session.File != Platform::InvalidFile && ReadHeader(session) && ReadEntryIndex(session);
}

void PrintSummary(const ExportSession& session, const Pell::StopWatch& timer)
{
    std::ostream& out = std::cout;
    float linkedShare = 0.0f;
    // With nothing exported the share has no meaning; it shows as 0 rather than "inf".
    if (!Options.NoNameLinker && session.LinkedCount != 0 && session.ExportedCount != 0)
        linkedShare = static_cast<float>(static_cast<double>(session.LinkedCount) / session.ExportedCount * 100.0);

    out << "\n\n\n";
    out << DarkGrey << "DDS Exported: " << Grey << session.ExportedCount << GreyEndl;
    if (Options.WritePngs)
        out << DarkGrey << "PNG Written: " << Grey << session.PngWrittenCount << GreyEndl;
    if (session.WriteFailedCount > 0)
        out << DarkGrey << "Write Failed: " << Red << session.WriteFailedCount << GreyEndl;
    if (session.UndecodableCount > 0)
        out << DarkGrey << "Not Decodable: " << Red << session.UndecodableCount << GreyEndl;
    if (!Options.NoNameLinker)
        out << DarkGrey << "IWI Names Linked: " << Grey << session.LinkedCount << " (" << Red << std::setprecision(3)
            << linkedShare << "%" << Grey << ")" << GreyEndl;
    out << DarkGrey << "Export Time: " << Grey << std::setprecision(3) << timer.ElapsedSec() << " sec" << GreyEndl;
    PrintExportStats();
}

} // namespace

int RunExport()
{
    Pell::StopWatch timer;
    const Pell::xStr outputFolder = ChooseOutputFolder();
    ExportSession session(Options.InputPath, outputFolder);

    Progress progress;
    ProgressCallback = new (std::nothrow) Pell::ClassCallback<Progress>(&progress, &Progress::Update);
    ApplyOptions(session);

    if (!Pell::Dir::FileExsits(session.InputPath.c_str()) || !HasIPakExtension(session)) {
        std::cout << Red << "File Not Valid";
        return 1;
    }

    Options.InputPath.StripPath();
    std::cout << DarkGrey << "\nLoading: " << Grey << Options.InputPath.c_str() << "  ";
    timer.Start();
    if (!OpenArchive(session)) {
        std::cout << Red << "Error";
        return 1;
    }

    std::cout << Green << "OK";
    std::cout << DarkGrey << "\niPack Contains: " << Grey << static_cast<std::uint32_t>(session.EntryCount) << " iwi's"
              << GreyEndl;
    std::cout << DarkGrey << "Running Export....\n\n" << Grey;
    ExportEntries(session);
    timer.Stop();

    PrintSummary(session, timer);
    return session.WriteFailedCount == 0 && session.UndecodableCount == 0 ? 0 : 1;
}
