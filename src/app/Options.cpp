#include "app/Options.h"

#include "foundation/ConsoleStyle.h"
#include "foundation/Dir.h"

#include <cstring>
#include <iostream>

namespace Pell {
namespace Console {

CmdLineNotFnd::CmdLineNotFnd(const char* name) : Name{}
{
    std::strncpy(Name, name, sizeof Name - 1);
}

} // namespace Console
} // namespace Pell

namespace {

constexpr std::size_t MaxPatternBytes = 255;

// A dash followed by something other than a digit; "-5" is a value, not a name.
bool IsOptionName(const char* argument)
{
    return argument != nullptr && argument[0] == '-' && argument[1] != '\0' &&
           !(argument[1] >= '0' && argument[1] <= '9');
}

bool HasOptionName(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (IsOptionName(argv[i]))
            return true;
    return false;
}

} // namespace

void ParseArguments(OptionTable& table, int argc, const char* const* argv)
{
    table.clear();
    int i = 1;
    while (i < argc) {
        if (!IsOptionName(argv[i])) {
            ++i;
            continue;
        }
        std::string value;
        int next = i + 1;
        if (next < argc && argv[next] != nullptr && !IsOptionName(argv[next])) {
            value = argv[next];
            ++next;
        }
        table[argv[i]].push_back(value);
        i = next;
    }
}

bool HasOption(const OptionTable& table, const char* name)
{
    return table.find(name) != table.end();
}

std::string GetOptionValue(const OptionTable& table, const char* name, bool required)
{
    const auto found = table.find(name);
    if (found != table.end())
        return found->second.front();
    if (required)
        throw Pell::Console::CmdLineNotFnd(name);
    return std::string();
}

std::vector<std::string> GetOptionValues(const OptionTable& table, const char* name)
{
    const auto found = table.find(name);
    return found != table.end() ? found->second : std::vector<std::string>();
}

bool ParseOptions(int argc, const char* const* argv)
{
    if (!HasOptionName(argc, argv)) {
        // Several files dropped onto the executable arrive as bare paths.
        Options.Archives.assign(argv + 1, argv + argc);
        Options.InputPath = Options.Archives.front().c_str();
        return true;
    }
    OptionTable table;
    ParseArguments(table, argc, argv);
    try {
        Options.InputPath = GetOptionValue(table, "-f", true).c_str();
    } catch (const Pell::Console::CmdLineNotFnd& missing) {
        std::cout << Red << "Error: " << DarkGrey << "Required Argument Not Found: " << Red << missing.Name
                  << GreyEndl;
        PrintUsage();
        return false;
    }
    Options.Archives = GetOptionValues(table, "-f");
    Options.OnlyPatterns = GetOptionValues(table, "-only");
    for (const std::string& pattern : Options.OnlyPatterns)
        if (pattern.empty() || pattern.size() > MaxPatternBytes) {
            std::cout << Red << "Error: " << DarkGrey << "-only Needs A Pattern Of 1 To " << MaxPatternBytes
                      << " Bytes: " << Red << '"' << pattern << '"' << GreyEndl;
            PrintUsage();
            return false;
        }
    if (HasOption(table, "-o"))
        Options.OutputDir = GetOptionValue(table, "-o", false).c_str();
    Options.ExportNormals = HasOption(table, "-n");
    Options.UpdateExisting = HasOption(table, "-u");
    Options.NoUpdateOverride = HasOption(table, "-a");
    Options.PrefixFormatName = HasOption(table, "-p");
    Options.LogDimensions = HasOption(table, "-d");
    Options.NoAlphaRemoval = HasOption(table, "-ra");
    Options.NoNameLinker = HasOption(table, "-l");
    Options.WritePngs = HasOption(table, "-png");
    Options.ListOnly = HasOption(table, "-list");
    Options.WriteGallery = HasOption(table, "-html");
    if (HasOption(table, "-nf"))
        FlipNormals = 0;
    return true;
}

void PrintUsage()
{
    std::ostream& out = std::cout;
    out << DarkGreen << "\nUsage:\n\t" << Grey << "Pell_Skyrend_iPak -f <file> [options]  ( " << DarkYellow
        << "Or Drag a iPak onto the exe file " << Grey << ")\n\n" << DarkGreen << "Options:" << GreyEndl;
    out << "\t(man)\t-f\tThe iPack file to export\n"
           "\t(opt)\t-o\tOutputDir (Directory will be created if not present)\n"
           "\t(opt)\t-n\tExports Normal Maps\n"
           "\t(opt)\t-u\tIf .dds / .tga exist in Output folder it's updated\n"
           "\t(opt)\t-a\tDisable the AI file update override\n"
           "\t(opt)\t-p\tPrefix files with Format Name\n"
           "\t(opt)\t-d\tLogs and displays texture dimensions\n"
           "\t(opt)\t-nf\tDisable normal vertical flipping\n"
           "\t(opt)\t-ra\tDisable Intelligent DXT5 Alpha Removal, Decides if\n";
    out << "\t\t\talpha should be removed " << DarkRed << "(works marvelously)\n" << GreyEndl;
    out << "\t(opt)\t-l\tDisable The IWI Name Linker System" << '\n';
    out << "\t(opt)\t-png\tAlso write a .png picture of each texture" << '\n';
    out << "\t(opt)\t-list\tList the textures instead of exporting them" << '\n';
    out << "\t(opt)\t-only\tExport only textures whose name or key matches, e.g. -only \"rock*\"" << '\n';
    out << "\t(opt)\t-html\tAlso write index.html, a page that shows every texture" << '\n';
}

bool IsHelpRequest(const char* argument)
{
    static const char* const HelpWords[] = {"-h", "--help", "-?", "/?"};
    for (const char* word : HelpWords)
        if (std::strcmp(argument, word) == 0)
            return !Pell::Dir::FileExsits(argument);
    return false;
}
