// The command line: the parser that fills the Options record, and the usage text.
#pragma once

#include "foundation/OptionsRecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// Option name (dash included, case-sensitive) to the text that followed each of its
// occurrences ("" where none did), in the order given.
using OptionTable = std::map<std::string, std::vector<std::string>>;

void ParseArguments(OptionTable& table, int argc, const char* const* argv);
bool HasOption(const OptionTable& table, const char* name);
// The value of the first occurrence. Throws Pell::Console::CmdLineNotFnd when `name` is
// absent and required.
std::string GetOptionValue(const OptionTable& table, const char* name, bool required);
// The values of every occurrence; empty when `name` is absent.
std::vector<std::string> GetOptionValues(const OptionTable& table, const char* name);
// Fills Options and FlipNormals; false (after printing the error and the usage text)
// when "-f" is missing or an "-only" pattern is empty or too long. A command line
// without any option name is a list of archives, as a drop of several files gives.
bool ParseOptions(int argc, const char* const* argv);
void PrintUsage();
// A single argument that asks for help rather than naming an archive.
bool IsHelpRequest(const char* argument);
