// pilk-build: makes name database files for the exporter's name linker from a text list
// of keys and names, and lists the records of an existing one.
#include "foundation/FileSystem.h"
#include "linker/NameList.h"
#include "linker/PilkReader.h"
#include "linker/PilkWriter.h"
#include "platform/Platform.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
// Size limit of 2^30 bytes handed to ReadWholeFile for the input list.
constexpr std::size_t MaxInputBytes = std::size_t(1) << 30;

const char* const Usage =
    "Usage: pilk-build [--compression none|lzss|huffman] [--no-scramble] INPUT.txt OUTPUT.pilk\n"
    "       pilk-build --dump FILE.pilk\n"
    "\n"
    "Builds a name database for the exporter's name linker from INPUT.txt, one record per\n"
    "line: a key (decimal, or hexadecimal after 0x), a tab or spaces, then the name (the\n"
    "rest of the line, at most 255 bytes). Blank lines and lines starting with '#' are\n"
    "skipped. Records are stored in ascending key order.\n"
    "\n"
    "Options:\n"
    "  -c, --compression MODE  none, lzss (the default) or huffman\n"
    "      --no-scramble       store the data part unscrambled\n"
    "      --dump              print key<TAB>name for every record of FILE.pilk, in file order\n"
    "  -h, --help              show this text and exit\n"
    "\n"
    "Exit status: 0 done, 1 failed (no output file is left behind), 2 usage error.\n";

// Filled by ParseArguments; Files keeps the order the names were given in.
struct Command {
    bool Help = false;
    bool Dump = false;
    Pilk::WriteOptions Write;
    std::vector<std::string> Files;
};

int UsageError(const std::string& message)
{
    std::cerr << "pilk-build: " << message << "\nTry 'pilk-build --help' for more information.\n";
    return ExitUsage;
}

bool ParseCompression(const std::string& mode, std::int16_t& compression)
{
    if (mode == "none")
        compression = Pilk::CompressionNone;
    else if (mode == "lzss")
        compression = Pilk::CompressionLzss;
    else if (mode == "huffman")
        compression = Pilk::CompressionHuffman;
    else
        return false;
    return true;
}

// Returns ExitOk, or the usage error's exit status after printing it.
int ParseArguments(int argc, const char* const* argv, Command& command)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Empty arguments, a lone "-" and everything after "--" are taken as file names.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            command.Files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            command.Help = true;
        } else if (arg == "--dump") {
            command.Dump = true;
        } else if (arg == "--no-scramble") {
            command.Write.Scramble = false;
        } else if (arg == "-c" || arg == "--compression" || arg.rfind("--compression=", 0) == 0) {
            std::string mode;
            // "--compression" has 13 characters, so index 13 is '=' only in the attached form.
            // "--compression=" alone yields an empty mode, which ParseCompression rejects; "-c"
            // and "--compression" take the next argument instead.
            if (arg.size() > 13 && arg[13] == '=')
                mode = arg.substr(14);
            else if (i + 1 < argc)
                mode = argv[++i];
            else
                return UsageError("option '" + arg + "' needs a value");
            // Repeated options are allowed, and the last compression given wins.
            if (!ParseCompression(mode, command.Write.Compression))
                return UsageError("unknown compression '" + mode + "' (use none, lzss or huffman)");
        } else {
            return UsageError("unknown option '" + arg + "'");
        }
    }
    // Help skips the file count check, but an unknown option met earlier has already returned a
    // usage error.
    if (command.Help)
        return ExitOk;
    // --dump needs exactly one file; a build needs exactly two.
    const std::size_t wanted = command.Dump ? 1 : 2;
    if (command.Files.size() != wanted)
        return UsageError(command.Dump ? "--dump takes exactly one file" : "expected INPUT.txt and OUTPUT.pilk");
    return ExitOk;
}

int Dump(const std::string& path)
{
    Pilk::PilkReader reader;
    const Pilk::Error error = reader.Open(path.c_str());
    if (error != Pilk::Error::None) {
        std::cerr << "pilk-build: " << path << ": " << Pilk::Describe(error) << '\n';
        return ExitFailed;
    }
    std::uint32_t key = 0;
    char name[Pilk::MaxNameLength + 1];
    unsigned length = 0;
    // Next fills key, name and length until it returns false. The name is written by length, so no
    // terminator is needed.
    while (reader.Next(key, name, length)) {
        std::cout << key << '\t';
        std::cout.write(name, length) << '\n';
    }
    // LastError tells a read failure apart from the normal end of the records.
    if (reader.LastError() != Pilk::Error::None) {
        // Records printed so far go out before the error message on stderr.
        std::cout.flush();
        std::cerr << "pilk-build: " << path << ": " << Pilk::Describe(reader.LastError()) << '\n';
        return ExitFailed;
    }
    // A failure to write to stdout also counts as failure.
    return std::cout.flush() ? ExitOk : ExitFailed;
}

int Build(const std::string& inputPath, const std::string& outputPath, const Pilk::WriteOptions& options)
{
    std::vector<unsigned char> input;
    if (!Pell::ReadWholeFile(inputPath.c_str(), input, MaxInputBytes)) {
        std::cerr << "pilk-build: " << inputPath << ": cannot be read\n";
        return ExitFailed;
    }
    // The whole file goes to the parser as one string. On failure, Line and Message locate the bad
    // record.
    const Pilk::NameListResult list = Pilk::ParseNameList(std::string(input.begin(), input.end()));
    if (!list.Ok()) {
        std::cerr << "pilk-build: " << inputPath << ":" << list.Line << ": " << list.Message << '\n';
        return ExitFailed;
    }
    std::vector<unsigned char> file;
    std::string message;
    if (!Pilk::BuildPilkFile(list.Entries, options, file, message)) {
        std::cerr << "pilk-build: " << inputPath << ": " << message << '\n';
        return ExitFailed;
    }
    Pell::OutputFile output;
    // Short-circuits in order, so Commit runs only after the whole file was written.
    if (!output.Create(outputPath.c_str()) || !output.Write(file.data(), file.size()) || !output.Commit()) {
        std::cerr << "pilk-build: " << outputPath << ": cannot be written\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace

int main(int argc, char** argv)
{
    // The argument strings are kept in `arguments`, which outlives the pointer vector, so the
    // c_str() pointers stay valid during parsing.
    const std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    Command command;
    const int parsed = ParseArguments(static_cast<int>(pointers.size()), pointers.data(), command);
    if (parsed != ExitOk)
        return parsed;
    if (command.Help) {
        std::cout << Usage;
        return ExitOk;
    }
    // Files has the count ParseArguments checked, so indexing [0] and [1] is in range.
    if (command.Dump)
        return Dump(command.Files[0]);
    return Build(command.Files[0], command.Files[1], command.Write);
}
