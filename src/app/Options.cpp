/*
 * Turns the command line into the global Options record and prints the usage and error text.
 * ParseOptions first checks whether any option name is present and reports each unknown name once.
 * It then has ParseArguments fill an OptionTable, which HasOption, GetOptionValue and
 * GetOptionValues read. Whether bare words are archives depends on whether -f appears anywhere:
 * without -f they are archives, and with it each option may take the next word.
 * RefuseLoneOptionName, RequestsListing and IsHelpRequest look at the raw arguments, before any
 * parse.
 */
#include "app/Options.h"

#include "foundation/ConsoleStyle.h"
#include "foundation/ConsoleText.h"
#include "foundation/Dir.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <iterator>
#include <set>

namespace Pell {
namespace Console {

CmdLineNotFnd::CmdLineNotFnd(const char* name) : Name{}
{
    // Name starts all zero and strncpy copies at most 63 bytes, so the last byte stays zero and a
    // longer name is cut short rather than left unterminated.
    std::strncpy(Name, name, sizeof Name - 1);
}

} // namespace Console
} // namespace Pell

namespace {

// The longest -only pattern ParseOptions accepts, in bytes; an empty pattern is refused as well.
constexpr std::size_t MaxPatternBytes = 255;

// A port of 1 to 65535 in decimal digits alone; 0 when `text` is anything else.
int PortNumber(const std::string& text)
{
    // At most five digits keeps std::stoi within int, so it cannot throw here. "00080" gives 80,
    // "0" and "70000" give 0, and a sign or a space gives 0 at once.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int port = std::stoi(text);
    return port <= 65535 ? port : 0;
}

// The names PrintUnknownNames stays quiet about; the help words count as known, so they are never
// reported as unknown.
const char* const KnownNames[] = {"-f", "-o",   "-n",    "-nf",   "-u",    "-a", "-p",     "-d", "-ra",
                                  "-l", "-png", "-list", "-only", "-html", "-view", "-port", "-nobrowser",
                                  "-h", "--help", "-?"};
// The options that take the word after them when archives are bare words.
const char* const ValueNames[] = {"-o", "-only", "-port"};

bool IsOneOf(const char* argument, const char* const* names, std::size_t count)
{
    // An exact, case-sensitive match against the first count names.
    return std::any_of(names, names + count, [&](const char* name) { return std::strcmp(argument, name) == 0; });
}

// A dash followed by something other than a digit; "-5" is a value, not a name.
bool IsOptionName(const char* argument)
{
    // A lone "-" fails the second test, so like "-5" it counts as a word, not a name.
    return argument != nullptr && argument[0] == '-' && argument[1] != '\0' &&
           !(argument[1] >= '0' && argument[1] <= '9');
}

bool HasOptionName(int argc, const char* const* argv)
{
    // Index 0, the program, is never examined.
    for (int i = 1; i < argc; ++i)
        if (IsOptionName(argv[i]))
            return true;
    return false;
}

bool HasArgument(int argc, const char* const* argv, const char* wanted)
{
    // An exact match at any position after the program name; null entries are skipped.
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && std::strcmp(argv[i], wanted) == 0)
            return true;
    return false;
}

// A typo such as "--png" would otherwise cost a whole export without what was asked for.
void PrintUnknownNames(int argc, const char* const* argv)
{
    // Holds the names already reported, so "--png --png" gives one line: insert's second is false
    // for a repeat.
    std::set<std::string> told;
    for (int i = 1; i < argc; ++i) {
        if (!IsOptionName(argv[i]) || IsOneOf(argv[i], KnownNames, std::size(KnownNames)) ||
            !told.insert(argv[i]).second)
            continue;
        std::cout << DarkYellow << "Unknown Option Ignored: " << Grey << ConsoleSafe(argv[i]) << GreyEndl;
    }
}

void PrintMissing(const char* name)
{
    // ParseOptions and RefuseLoneOptionName both report a missing option this way: the name, then
    // the whole usage text.
    std::cout << Red << "Error: " << DarkGrey << "Required Argument Not Found: " << Red << name << GreyEndl;
    PrintUsage();
}

} // namespace

void ParseArguments(OptionTable& table, int argc, const char* const* argv, std::vector<std::string>* archives)
{
    // Clearing first lets a table or an archive list be reused. Each occurrence adds exactly one
    // entry to its key's vector, so no key's vector is ever empty, which GetOptionValue's front()
    // relies on.
    table.clear();
    if (archives != nullptr)
        archives->clear();
    int i = 1;
    while (i < argc) {
        if (argv[i] == nullptr) {
            ++i;
            continue;
        }
        if (!IsOptionName(argv[i])) {
            if (archives != nullptr)
                archives->push_back(argv[i]);
            ++i;
            continue;
        }
        // Without an archive list every option takes a value; with one, only the names in
        // ValueNames (-o, -only, -port) do. With a list, "a.ipak -o out -n b.ipak" gives archives
        // a.ipak and b.ipak, -o "out" and -n "". Without one, -n takes b.ipak as its value and no
        // archive is collected.
        const bool takesValue = archives == nullptr || IsOneOf(argv[i], ValueNames, std::size(ValueNames));
        std::string value;
        int next = i + 1;
        // The next word is taken only when it exists and is not itself an option name. Otherwise
        // the occurrence is stored with "", so "-o -n" gives -o an empty value.
        if (takesValue && next < argc && argv[next] != nullptr && !IsOptionName(argv[next])) {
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
    // The first occurrence wins: with "-o a -o b" the result is "a".
    if (found != table.end())
        return found->second.front();
    // Absent and not required yields "", the same as present with no value.
    if (required)
        throw Pell::Console::CmdLineNotFnd(name);
    return std::string();
}

std::vector<std::string> GetOptionValues(const OptionTable& table, const char* name)
{
    const auto found = table.find(name);
    // Every occurrence in order, including "" for those given without a value.
    return found != table.end() ? found->second : std::vector<std::string>();
}

bool ParseOptions(int argc, const char* const* argv)
{
    if (!HasOptionName(argc, argv)) {
        // Several files dropped onto the executable arrive as bare paths.
        Options.Archives.assign(argv + 1, argv + argc);
        return true;
    }
    PrintUnknownNames(argc, argv);
    OptionTable table;
    // Without -f, the words that are not option values are the archives: what a shortcut
    // whose target holds options passes when files are dropped onto it.
    std::vector<std::string> bareArchives;
    // -f anywhere turns off bare-word archives: then words not taken as values are dropped, and
    // only -f values name archives.
    ParseArguments(table, argc, argv, HasArgument(argc, argv, "-f") ? nullptr : &bareArchives);
    // bareArchives is always empty in -f mode. With no bare word, -f is required: GetOptionValue
    // throws when it is absent, and the catch reports the name the exception carries.
    if (bareArchives.empty()) {
        try {
            GetOptionValue(table, "-f", true);
        } catch (const Pell::Console::CmdLineNotFnd& missing) {
            PrintMissing(missing.Name);
            return false;
        }
        // Each -f occurrence adds one archive, in order; a -f followed by another option name adds
        // "".
        Options.Archives = GetOptionValues(table, "-f");
    } else {
        Options.Archives = bareArchives;
    }
    Options.OnlyPatterns = GetOptionValues(table, "-only");
    // Patterns are checked after the archives are settled, and the first bad one stops parsing
    // before any flag below is set. A -only without a value arrives here as "" and is refused.
    for (const std::string& pattern : Options.OnlyPatterns)
        if (pattern.empty() || pattern.size() > MaxPatternBytes) {
            std::cout << Red << "Error: " << DarkGrey << "-only Needs A Pattern Of 1 To " << MaxPatternBytes
                      << " Bytes: " << Red << '"' << ConsoleSafe(pattern) << '"' << GreyEndl;
            PrintUsage();
            return false;
        }
    // OutputDir is set only when -o appears; "-o" with no value sets it empty, which means the
    // default folder.
    if (HasOption(table, "-o"))
        Options.OutputDir = GetOptionValue(table, "-o", false).c_str();
    // Flags count only by presence; any value a flag took in -f mode is ignored.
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
    Options.NoNormalFlip = HasOption(table, "-nf");
    Options.View = HasOption(table, "-view");
    Options.NoBrowser = HasOption(table, "-nobrowser");
    // An absent -port leaves ViewPort as it was. A present one must parse, so "-port" alone or
    // "-port 0" is an error.
    if (HasOption(table, "-port")) {
        const std::string port = GetOptionValue(table, "-port", false);
        Options.ViewPort = PortNumber(port);
        if (Options.ViewPort == 0) {
            std::cout << Red << "Error: " << DarkGrey << "-port Needs A Port Number From 1 To 65535: " << Red << '"'
                      << ConsoleSafe(port) << '"' << GreyEndl;
            PrintUsage();
            return false;
        }
    }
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
    out << "\t(opt)\t-view\tShow the textures in the browser, exporting nothing until asked" << '\n';
    out << "\t(opt)\t-port\tThe port -view serves on (127.0.0.1 only); a free one by default" << '\n';
    out << "\t(opt)\t-nobrowser\tWith -view, only print the address to open" << '\n';
    out << "\tArchives may also be folders or patterns such as *.ipak, and may follow the options" << '\n';
}

bool RefuseLoneOptionName(const char* argument)
{
    // An existing file whose name looks like an option is an archive, so nothing is printed for
    // it.
    if (!IsOptionName(argument) || Pell::Dir::FileExsits(argument))
        return false;
    // A two-entry argv with an empty program slot lets PrintUnknownNames, which starts at index 1,
    // check this one name.
    const char* const argv[] = {"", argument};
    PrintUnknownNames(2, argv);
    PrintMissing("-f");
    return true;
}

bool RequestsListing(int argc, const char* const* argv)
{
    // argc >= 3 means at least two arguments after the program, so "-list" given alone does not
    // ask for a listing.
    return argc >= 3 && HasArgument(argc, argv, "-list");
}

bool IsHelpRequest(const char* argument)
{
    static const char* const HelpWords[] = {"-h", "--help", "-?", "/?"};
    for (const char* word : HelpWords)
        if (std::strcmp(argument, word) == 0)
            return !Pell::Dir::FileExsits(argument);
    return false;
}
