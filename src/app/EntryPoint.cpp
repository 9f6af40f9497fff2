#include "app/EntryPoint.h"

#include "app/ExportRun.h"
#include "app/Options.h"
#include "app/ViewRun.h"
#include "foundation/ConsoleStyle.h"
#include "foundation/Init.h"
#include "linker/NameLinker.h"
#include "platform/Platform.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int StatusUsage = 2;

void PrintBanner()
{
    std::cout << Grey << "**************************** " << Red << "Skyrend iPak Extractor" << Grey
              << " ****************************\n"
                 "* By: Pell\n"
                 "* Nick: Pell\n"
                 "* Site: https://example.invalid/pell\n"
                 "* Version: 1.1\n"
                 "* Notes: Exports iPak to .DDS / .TGA (Normals)\n"
                 "*****************************************************************************\n";
}

// For a listing into a file or a pipe: standard output gets the table alone, and
// std::cout, which every other line of the run is written to, goes to standard error
// until the run ends.
class StatusToStandardError {
public:
    explicit StatusToStandardError(bool divert)
        : table_(std::cout.rdbuf()), saved_(divert ? std::cout.rdbuf(std::cerr.rdbuf()) : nullptr)
    {
    }
    ~StatusToStandardError()
    {
        table_.flush();
        if (saved_ != nullptr)
            std::cout.rdbuf(saved_);
    }
    StatusToStandardError(const StatusToStandardError&) = delete;
    StatusToStandardError& operator=(const StatusToStandardError&) = delete;

    ListingOutput Listing() { return {&table_, saved_ != nullptr}; }

private:
    std::ostream table_;
    std::streambuf* saved_;
};

int Dispatch(int argc, const char* const* argv, const ListingOutput& listing, ExportMode mode)
{
    if (argc <= 1) {
        PrintUsage();
        return 0;
    }
    if (argc == 2) {
        if (IsHelpRequest(argv[1])) {
            PrintUsage();
            return 0;
        }
        if (RefuseLoneOptionName(argv[1]))
            return StatusUsage;
        Options.Archives = {argv[1]};
        return RunExport(listing, mode);
    }
    if (!ParseOptions(argc, argv))
        return StatusUsage;
    return Options.View ? RunView() : RunExport(listing, mode);
}

} // namespace

int RunMain(int argc, const char* const* argv, ExportMode mode)
{
    Pell::InitxLib();
    Platform::InitConsole();
    Platform::SetWindowTitle("Pell - Ashmoor Skyrend iPak Exporter");
    // `-list > list.tsv` is meant to open in a spreadsheet: a file of the table alone.
    StatusToStandardError streams(RequestsListing(argc, argv) && !Platform::StandardOutputIsConsole());
    PrintBanner();

    const int status = Dispatch(argc, argv, streams.Listing(), mode);

    Options.OutputDir.FreeData();
    FreeNameLinker();
    Pell::ShutDownxLib();
    // A server is stopped by the user on purpose; its window needs no pause to be read.
    if (Options.View)
        return status;
    std::cout << Green << '\n' << "\nPress Any Key to continue..." << Grey << std::flush;
    Platform::WaitForKey();
    return status;
}

int RunProgram(int argc, char** argv, ExportMode mode)
{
    const std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return RunMain(static_cast<int>(arguments.size()), pointers.data(), mode);
}
