#include "app/ViewRun.h"

#include "app/ArchiveArguments.h"
#include "app/Options.h"
#include "app/ViewExport.h"
#include "foundation/ConsoleStyle.h"
#include "foundation/ConsoleText.h"
#include "ipak/FatalErrors.h"
#include "linker/NameLinker.h"
#include "platform/Platform.h"
#include "view/ViewServer.h"

#include <chrono>
#include <iostream>

namespace {

// How long the requests in hand may take to end once the user stops the server.
constexpr std::chrono::milliseconds StopWait{700};

WriteSettings NamingSettings()
{
    WriteSettings settings;
    settings.PrefixFormatName = Options.PrefixFormatName;
    settings.UseNameLinker = !Options.NoNameLinker;
    settings.RemoveAlpha = !Options.NoAlphaRemoval;
    settings.FlipNormals = !Options.NoNormalFlip;
    return settings;
}

// The archive opened and listed, its block printed as an export prints it; null when it
// cannot be read (a block that ends early ends on a line of its own).
std::unique_ptr<ViewArchive> LoadArchive(const std::string& path, std::size_t index, bool several)
{
    auto archive = std::make_unique<ViewArchive>(path);
    std::cout << DarkGrey << "\nLoading: " << Grey << ConsoleSafe(archive->Name()) << "  ";
    if (!archive->IsArchiveFile()) {
        std::cout << Red << "File Not Valid";
        if (several)
            std::cout << ": " << Grey << ConsoleSafe(path);
        std::cout << GreyEndl;
        return nullptr;
    }
    try {
        if (!archive->Open()) {
            std::cout << Red << "Error" << GreyEndl;
            return nullptr;
        }
        std::cout << Green << "OK";
        std::cout << DarkGrey << "\niPack Contains: " << Grey << static_cast<std::uint32_t>(archive->EntryCount())
                  << " iwi's" << GreyEndl;
        archive->ListTextures(index, NamingSettings());
    } catch (const ArchiveReadFailed&) {
        std::cout << '\n';
        return nullptr;
    }
    return archive;
}

std::string PageOf(const ViewContent& content)
{
    std::vector<GalleryCard> cards;
    GalleryLive live;
    for (std::size_t a = 0; a < content.Archives.size(); ++a) {
        const ViewArchive& archive = *content.Archives[a];
        live.Archives.push_back(archive.Name());
        cards.insert(cards.end(), archive.Cards().begin(), archive.Cards().end());
        live.CardArchives.resize(cards.size(), static_cast<std::uint32_t>(a));
    }
    GalleryHeading heading;
    heading.ArchiveName = content.Archives.size() == 1 ? content.Archives.front()->Name()
                                                       : GroupedNumber(content.Archives.size()) + " archives";
    heading.Options = "-view";
    heading.Counts.Exported = static_cast<std::uint32_t>(cards.size());
    heading.Counts.NamesLinked = !Options.NoNameLinker;
    return GalleryPageText(heading, cards, &live);
}

} // namespace

int RunView()
{
    // Before any thread starts, so that Ctrl-C reaches the wait below and no other thread.
    Platform::CatchStopRequests();
    if (!Options.NoNameLinker)
        PrepareNameLinker();
    const std::vector<std::string> paths = ExpandArchiveArguments(Options.Archives);
    ViewContent content;
    content.RemoveAlpha = !Options.NoAlphaRemoval;
    std::vector<std::string> served;
    for (const std::string& path : paths)
        if (std::unique_ptr<ViewArchive> archive = LoadArchive(path, content.Archives.size(), paths.size() > 1)) {
            content.Archives.push_back(std::move(archive));
            served.push_back(path);
        }
    if (content.Archives.empty())
        return 1;
    content.Page = PageOf(content);
    // The export takes the options by value, here, before any thread starts: it never reads
    // the process's record, which the main thread owns.
    const ViewExport exporter(Options, std::move(served));
    content.ExportSetup = exporter.SetupJson();
    content.Export = [&exporter](const ExportOrder& order, ExportReport& report) { return exporter.Run(order, report); };

    ViewServer server(content);
    if (!server.Start(Options.ViewPort)) {
        std::cout << Red << "Error: " << DarkGrey << "Port Not Available: " << Red << Options.ViewPort << GreyEndl;
        return 1;
    }
    const std::string address = server.Address();
    std::cout << DarkGrey << "\nView: " << Grey << address << GreyEndl;
    std::cout << DarkGrey << "Press Ctrl-C to stop" << GreyEndl << std::flush;
    if (!Options.NoBrowser)
        Platform::OpenInBrowser(address);
    Platform::WaitForStopRequest();
    // An export still running is ended with the process, its temporaries removed, as Ctrl-C
    // ends an export of the command line.
    if (!server.Stop(StopWait) || server.ExportRunning()) {
        std::cout << std::flush;
        Platform::EndProcessNow(0);
    }
    return 0;
}
