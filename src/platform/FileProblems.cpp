// The same on every system: the words for what the backends make of their error codes.
#include "platform/Platform.h"

namespace Platform {

const char* DescribeProblem(FileProblem problem)
{
    switch (problem) {
    case FileProblem::NameTooLong: return "name too long";
    case FileProblem::AccessDenied: return "access denied";
    case FileProblem::DiskFull: return "disk full";
    case FileProblem::TooLarge: return "file too large";
    case FileProblem::FolderInTheWay: return "a folder has that name";
    case FileProblem::PathMissing: return "the path does not exist";
    case FileProblem::InUse: return "in use by another program";
    case FileProblem::NoMemory: return "out of memory";
    case FileProblem::Other: break;
    }
    return "the system refused it";
}

} // namespace Platform
