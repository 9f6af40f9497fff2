/*
 * Builds a C-style argument array from the platform's argument list and hands it to RunMain.
 */
#include "app/EntryPoint.h"
#include "platform/Platform.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    // The pointers point into arguments, which outlives the call; the trailing nullptr ends the
    // array as in argv but is not counted in argc.
    pointers.push_back(nullptr);
    return RunMain(static_cast<int>(arguments.size()), pointers.data());
}
