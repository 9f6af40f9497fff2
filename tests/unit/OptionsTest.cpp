/*
 * Drives the command-line parser through ParseOptions and the lower-level option table, checking
 * what lands in the global Options record and what is printed. Parse resets the record, prepends a
 * program name and captures stdout, so each case starts from defaults and can compare messages
 * exactly. The cases pin the awkward rules: when a word after a flag is its value and when it is
 * an archive, how -f changes that, and which words count as option names.
 */
#include "app/Options.h"
#include "support/CaptureStdout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void ResetOptions()
{
    // Each parse begins from a default record, so flags set by an earlier call cannot leak into
    // the next.
    Options = OptionsRecord{};
}

struct Parsed {
    bool accepted;
    std::string output;
};

Parsed Parse(std::vector<std::string> arguments)
{
    ResetOptions();
    // Mirrors main's argv, whose first element is the program name and not an argument.
    arguments.insert(arguments.begin(), "Pell_Skyrend_iPak");
    // Pointers are taken only after the insert, which may move the strings and change what c_str
    // returns; they stay valid while arguments lives.
    std::vector<const char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    support::CaptureStdout capture;
    const bool accepted = ParseOptions(static_cast<int>(argv.size()), argv.data());
    return {accepted, capture.text()};
}

struct OptionCase {
    const char* name;
    std::vector<std::string> arguments;
    bool accepted;
    std::string inputPath;
    std::string outputDir;
    bool logDimensions, exportNormals, updateExisting;
    bool noNormalFlip;
};

std::string FirstArchive()
{
    // Empty when no archive was collected, so cases that expect none compare against an empty
    // string.
    return Options.Archives.empty() ? std::string() : Options.Archives.front();
}

class OptionCases : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionCases, FillsTheOptionsRecord)
{
    const OptionCase& c = GetParam();
    const Parsed parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.accepted, c.accepted);
    EXPECT_EQ(FirstArchive(), c.inputPath);
    EXPECT_EQ(Options.OutputDir.c_str(), c.outputDir);
    EXPECT_EQ(Options.LogDimensions, c.logDimensions);
    EXPECT_EQ(Options.ExportNormals, c.exportNormals);
    EXPECT_EQ(Options.UpdateExisting, c.updateExisting);
    EXPECT_EQ(Options.NoNormalFlip, c.noNormalFlip);
}

// Fields after the arguments are the verdict, first archive and output folder, then the -d, -n, -u
// and -nf flags. The rejected cases expect every flag at its default. Without -f a flag does not
// take the next word, which becomes an archive instead (compare FlagsDoNotSwallowWordsWithoutFile
// with FlagSwallowsAWord).
const OptionCase Cases[] = {
    {"FlagBeforeFile", {"-d", "-f", "P"}, true, "P", "", true, false, false, false},
    {"WordThenFlagIsAnArchive", {"P", "-d"}, true, "P", "", true, false, false, false},
    {"FlagsWithoutAnyWordMissFile", {"-d", "-n"}, false, "", "", false, false, false, false},
    {"OutputValueIsNoArchive", {"-o", "out", "-u"}, false, "", "", false, false, false, false},
    {"FlagsDoNotSwallowWordsWithoutFile", {"-n", "P", "-u", "-o", "out"}, true, "P", "out", false, true, true, false},
    {"FileWithoutValue", {"-f", "-d"}, true, "", "", true, false, false, false},
    {"OutputWithoutValue", {"-f", "P", "-o"}, true, "P", "", false, false, false, false},
    {"NegativeNumberIsAValue", {"-f", "P", "-o", "-5"}, true, "P", "-5", false, false, false, false},
    {"FirstOccurrenceWins", {"-f", "P", "-f", "Q"}, true, "P", "", false, false, false, false},
    {"NamesAreCaseSensitive", {"-f", "P", "-F", "Q"}, true, "P", "", false, false, false, false},
    {"NoFlip", {"-f", "P", "-nf"}, true, "P", "", false, false, false, true},
    {"FlagSwallowsAWord", {"-f", "P", "-n", "word", "-u"}, true, "P", "", false, true, true, false},
    {"LoneDashIsAValue", {"-f", "-", "-d"}, true, "-", "", true, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Options, OptionCases, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

TEST(Options, EveryFlagIsRecorded)
{
    ASSERT_TRUE(Parse({"-f", "P", "-p", "-d", "-n", "-u", "-a", "-ra", "-l", "-png", "-html", "-o", "out"}).accepted);
    EXPECT_TRUE(Options.PrefixFormatName);
    EXPECT_TRUE(Options.LogDimensions);
    EXPECT_TRUE(Options.ExportNormals);
    EXPECT_TRUE(Options.UpdateExisting);
    EXPECT_TRUE(Options.NoUpdateOverride);
    EXPECT_TRUE(Options.NoAlphaRemoval);
    EXPECT_TRUE(Options.NoNameLinker);
    EXPECT_TRUE(Options.WritePngs);
    EXPECT_TRUE(Options.WriteGallery);
    EXPECT_STREQ(Options.OutputDir.c_str(), "out");
    // The record is reset between calls, so -html no longer applies.
    ASSERT_TRUE(Parse({"-f", "P", "-png"}).accepted);
    EXPECT_FALSE(Options.WriteGallery);
}

TEST(Options, PngAndPrefixAreDistinctNames)
{
    ASSERT_TRUE(Parse({"-f", "P", "-p"}).accepted);
    EXPECT_TRUE(Options.PrefixFormatName);
    EXPECT_FALSE(Options.WritePngs);
    ASSERT_TRUE(Parse({"-f", "P", "-png"}).accepted);
    EXPECT_FALSE(Options.PrefixFormatName);
    EXPECT_TRUE(Options.WritePngs);
    ASSERT_TRUE(Parse({"-f", "P", "-PNG"}).accepted);
    EXPECT_FALSE(Options.WritePngs);
}

TEST(Options, MissingFileNamesTheOptionThenShowsUsage)
{
    // P is taken as the value of -o, leaving no archive; the output must begin with the error
    // naming -f, then the usage text.
    const Parsed parsed = Parse({"-d", "-o", "P"});
    EXPECT_FALSE(parsed.accepted);
    EXPECT_EQ(parsed.output.rfind("Error: Required Argument Not Found: -f\n\nUsage:\n", 0), 0u) << parsed.output;
}

TEST(Options, TableKeepsUnknownNamesAndFirstValues)
{
    // Each name keeps every value in order. -9 looks like a number and is no name, and neither it
    // nor word becomes an entry, leaving only -x and -y.
    const char* argv[] = {"exe", "-x", "1", "-x", "2", "-9", "word", "-y"};
    ::OptionTable table;
    ParseArguments(table, 8, argv);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(GetOptionValue(table, "-x", true), "1");
    EXPECT_EQ(GetOptionValue(table, "-y", true), "");
    EXPECT_TRUE(HasOption(table, "-y"));
    EXPECT_FALSE(HasOption(table, "-9"));
    // An absent name yields an empty string when not required, but throws CmdLineNotFnd when
    // required.
    EXPECT_EQ(GetOptionValue(table, "-z", false), "");
    EXPECT_THROW(GetOptionValue(table, "-z", true), Pell::Console::CmdLineNotFnd);
    EXPECT_EQ(GetOptionValues(table, "-x"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(GetOptionValues(table, "-z"), std::vector<std::string>{});
}

struct ArchivesCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> archives;
    std::vector<std::string> patterns;
};

// Every -f value is collected in order. Without -f, words that are not values of -o or -only are
// archives, even ones shaped like negative numbers. Once -f appears, stray words are ignored.
const ArchivesCase ArchiveCases[] = {
    {"EveryFileInOrder", {"-f", "B", "-d", "-f", "A"}, {"B", "A"}, {}},
    {"DroppedFiles", {"A", "B", "C"}, {"A", "B", "C"}, {}},
    {"DroppedFilesThatLookLikeNumbers", {"A", "-5"}, {"A", "-5"}, {}},
    {"StrayWordsAreNotArchivesOnceAnOptionIsNamed", {"A", "-f", "B", "C"}, {"B"}, {}},
    {"EveryPattern", {"-f", "A", "-only", "rock*", "-list", "-only", "-5"}, {"A"}, {"rock*", "-5"}},
    {"PatternOfUtf8", {"-f", "A", "-only", "камень*"}, {"A"}, {"камень*"}},
    {"ValueOfAnotherOptionStaysSo", {"-f", "A", "-o", "B"}, {"A"}, {}},
    // Without -f: a shortcut's options, then the files dropped onto it.
    {"ShortcutThenDroppedFiles", {"-png", "-html", "-n", "A", "B"}, {"A", "B"}, {}},
    {"ValuesOfOutputAndOnlyAreNoArchives", {"-o", "out", "-only", "rock*", "A", "-only", "-5", "B"}, {"A", "B"},
     {"rock*", "-5"}},
    {"WordsLikeNumbersAreArchives", {"-d", "-5", "A"}, {"-5", "A"}, {}},
};

class ArchiveOptionCases : public ::testing::TestWithParam<ArchivesCase> {};

TEST_P(ArchiveOptionCases, CollectsArchivesAndPatterns)
{
    ASSERT_TRUE(Parse(GetParam().arguments).accepted);
    EXPECT_EQ(Options.Archives, GetParam().archives);
    EXPECT_EQ(Options.OnlyPatterns, GetParam().patterns);
    // Each case lists at least one archive, so front() has an element, and the first archive must
    // match it.
    EXPECT_EQ(FirstArchive(), GetParam().archives.front());
}

INSTANTIATE_TEST_SUITE_P(Options, ArchiveOptionCases, ::testing::ValuesIn(ArchiveCases),
                         [](const ::testing::TestParamInfo<ArchivesCase>& info) { return info.param.name; });

TEST(Options, ShortcutFlagsAreSet)
{
    ASSERT_TRUE(Parse({"-png", "-html", "-n", "-list", "A"}).accepted);
    EXPECT_TRUE(Options.WritePngs);
    EXPECT_TRUE(Options.WriteGallery);
    EXPECT_TRUE(Options.ExportNormals);
    EXPECT_TRUE(Options.ListOnly);
}

TEST(Options, UnknownNamesAreReportedOnceEachInOrder)
{
    // --png, -PNG and -htm are unknown and reported once each in the order first seen; -5 and word
    // are not option names and print nothing.
    const Parsed parsed = Parse({"--png", "-f", "P", "-PNG", "word", "--png", "-htm", "-5", "-PNG"});
    EXPECT_TRUE(parsed.accepted);
    EXPECT_EQ(parsed.output, "Unknown Option Ignored: --png\nUnknown Option Ignored: -PNG\n"
                             "Unknown Option Ignored: -htm\n");
    EXPECT_FALSE(Options.WritePngs);
    EXPECT_EQ(Options.Archives, std::vector<std::string>{"P"});

    // Before the error when no archive is named; every known name is silent.
    const Parsed missing = Parse({"-d", "-x"});
    EXPECT_EQ(missing.output.rfind("Unknown Option Ignored: -x\nError: Required Argument Not Found: -f\n", 0), 0u)
        << missing.output;
    // Every recognised name, help forms included, parses without printing anything when -f is
    // present.
    EXPECT_EQ(Parse({"-f", "P", "-o", "o", "-n", "-nf", "-u", "-a", "-p", "-d", "-ra", "-l", "-png", "-list",
                     "-only", "x", "-html", "-h", "--help", "-?"})
                  .output,
              "");
}

TEST(Options, ListingIsKnownBeforeParsing)
{
    const char* listing[] = {"exe", "-f", "-list"};
    const char* dropped[] = {"exe", "-list"};
    const char* other[] = {"exe", "-f", "-l"};
    // RequestsListing works on the raw argv before any parse and needs -list itself; -l is a
    // different option.
    EXPECT_TRUE(RequestsListing(3, listing));
    EXPECT_FALSE(RequestsListing(2, dropped)); // a single argument is an archive's path
    EXPECT_FALSE(RequestsListing(3, other));
}

TEST(Options, ListIsAFlag)
{
    ASSERT_TRUE(Parse({"-f", "P", "-list"}).accepted);
    // -l is the name-linker switch, so it leaves ListOnly off.
    EXPECT_TRUE(Options.ListOnly);
    ASSERT_TRUE(Parse({"-f", "P", "-l"}).accepted);
    EXPECT_FALSE(Options.ListOnly);
}

TEST(Options, PatternThatIsEmptyTooLongOrMissingIsAUsageError)
{
    // An empty value, a missing value, a value that is another option and a 256-byte pattern are
    // all refused, with the -only error before the usage text; 255 bytes is the longest accepted.
    const std::vector<std::vector<std::string>> refused = {
        {"-f", "P", "-only", ""}, {"-f", "P", "-only"}, {"-f", "P", "-only", "-d"},
        {"-f", "P", "-only", "ok", "-only", std::string(256, 'x')}};
    for (const auto& arguments : refused) {
        const Parsed parsed = Parse(arguments);
        EXPECT_FALSE(parsed.accepted) << arguments.back();
        EXPECT_EQ(parsed.output.rfind("Error: -only Needs A Pattern Of 1 To 255 Bytes: ", 0), 0u) << parsed.output;
        EXPECT_NE(parsed.output.find("\nUsage:\n"), std::string::npos);
    }
    EXPECT_TRUE(Parse({"-f", "P", "-only", std::string(255, 'x')}).accepted);
}

} // namespace
