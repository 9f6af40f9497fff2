// The command line: the global Options record, its parser and the usage text.
#pragma once

#include "foundation/xStr.h"

#include <cstdint>
#include <map>
#include <string>

struct OptionsRecord {
    bool PrefixFormatName = false; // -p
    bool LogDimensions = false;    // -d
    bool ExportNormals = false;    // -n
    bool UpdateExisting = false;   // -u
    bool NoUpdateOverride = false; // -a
    bool NoNameLinker = false;     // -l
    bool NoAlphaRemoval = false;   // -ra
    bool WritePngs = false;        // -png
    Pell::xStr InputPath;          // -f, or the single argument
    Pell::xStr OutputDir;          // -o; empty means the default folder
};

extern OptionsRecord Options;
// 1 flips normal maps vertically; "-nf" sets it to 0. Only exactly 1 means flip.
extern std::int32_t FlipNormals;

namespace Pell {
namespace Console {

// Raised when a required option is absent; carries the option's name.
class CmdLineNotFnd {
public:
    explicit CmdLineNotFnd(const char* name);
    char Name[64];
};

} // namespace Console
} // namespace Pell

// Option name (dash included, case-sensitive) to the text that followed it, or "".
using OptionTable = std::map<std::string, std::string>;

void ParseArguments(OptionTable& table, int argc, const char* const* argv);
bool HasOption(const OptionTable& table, const char* name);
// Throws Pell::Console::CmdLineNotFnd when `name` is absent and required.
std::string GetOptionValue(const OptionTable& table, const char* name, bool required);
// Fills Options and FlipNormals; false (after printing the error and the usage text)
// when "-f" is missing.
bool ParseOptions(int argc, const char* const* argv);
void PrintUsage();
// A single argument that asks for help rather than naming an archive.
bool IsHelpRequest(const char* argument);
