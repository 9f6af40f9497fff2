// Shared by the fault, damage and interruption tests: runs of the tool that cannot hang
// the suite, and the checks every such run must pass whatever it was given.
#pragma once

#include "fixture/Fixture.h"
#include "support/ToolRun.h"

#include <string>
#include <vector>

namespace faults {

using support::TimedOut;

// Runs the tool under a wall-clock limit (a hang becomes exit status 124 instead of a
// stuck suite). Sanitizer reports get exit statuses of their own and go to standard
// error, which the tool itself never writes.
inline support::RunResult RunBounded(const std::vector<std::string>& arguments, support::RunOptions options = {},
                                     int seconds = 60)
{
    options.environment.push_back("ASAN_OPTIONS=exitcode=86:detect_leaks=1");
    options.environment.push_back("UBSAN_OPTIONS=halt_on_error=1:exitcode=87:print_stacktrace=1");
    options.timeLimit = seconds;
    return support::RunTool(arguments, options);
}

inline bool IsTemporary(const std::string& name)
{
    return name.size() > 8 && name.compare(name.size() - 8, 8, ".partial") == 0;
}

// Names in `folder` that are left-over temporaries of an output.
inline std::vector<std::string> TemporaryFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : support::ListFiles(folder))
        if (IsTemporary(name))
            found.push_back(name);
    return found;
}

// Names in `folder` that stand under a final output name.
inline std::vector<std::string> FinalFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : support::ListFiles(folder))
        if (!IsTemporary(name))
            found.push_back(name);
    return found;
}

} // namespace faults
