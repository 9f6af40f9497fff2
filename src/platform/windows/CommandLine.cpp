/*
 * Rebuilds the arguments from the process's UTF-16 command line, each passed through Narrow,
 * rather than from argv; argv is used only when CommandLineToArgvW returns null.
 */
#include "platform/Platform.h"
#include "platform/windows/Utf16.h"

#include <windows.h>
#include <shellapi.h>

namespace Platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) // out of memory: the code-page arguments are all there is
        return std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0));
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(Narrow(wide[i]));
    // The array from CommandLineToArgvW is freed with LocalFree once copied.
    LocalFree(wide);
    return arguments;
}

} // namespace Platform
