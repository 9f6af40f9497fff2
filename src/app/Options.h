// The command line: the parser that fills the Options record, and the usage text.
#pragma once

#include "app/OptionsRecord.h"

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

// Every option name becomes a key. Without `archives`, each name takes the word after it
// as its value and other words are ignored; with it, only -o and -only take a value and
// every other word is an archive, in the order given.
void ParseArguments(OptionTable& table, int argc, const char* const* argv,
                    std::vector<std::string>* archives = nullptr);
bool HasOption(const OptionTable& table, const char* name);
// The value of the first occurrence. Throws Pell::Console::CmdLineNotFnd when `name` is
// absent and required.
std::string GetOptionValue(const OptionTable& table, const char* name, bool required);
// The values of every occurrence; empty when `name` is absent.
std::vector<std::string> GetOptionValues(const OptionTable& table, const char* name);
// Fills Options; false (after printing the error and the usage text)
// when no archive is named or an "-only" pattern is empty or too long. A command line
// without any option name is a list of archives, as a drop of several files gives; one
// with options but without "-f" takes its bare words as the archives. Each option name
// the tool does not know is reported once, first, and otherwise ignored.
bool ParseOptions(int argc, const char* const* argv);
void PrintUsage();
// Whether the command line asks for -list, known before it is parsed (and before the
// banner is printed, which a listing into a file sends elsewhere).
bool RequestsListing(int argc, const char* const* argv);
// A single argument that is an option name and no existing file names no archive: prints
// the usage error of options without one (the unknown-option line first, when the name is
// unknown) and returns true. False, printing nothing, for anything else.
bool RefuseLoneOptionName(const char* argument);
// A single argument that asks for help rather than naming an archive.
bool IsHelpRequest(const char* argument);
