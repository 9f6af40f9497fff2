/*
 * Copies argv into strings, treating a negative argc as zero.
 */
#include "platform/Platform.h"

namespace Platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0));
}

} // namespace Platform
