// The same on every system: the words for what the backends make of their error codes.
#include "platform/Platform.h"

#include <cerrno>

namespace Platform {

// Every system gives the same text for the same problem. Other falls through to the closing
// return.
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

// Several codes share one problem: EACCES, EPERM and EROFS all become AccessDenied. EDQUOT and
// ETXTBSY are listed only where the C library defines them, and any code not listed here is Other.
FileProblem ProblemOfErrno(int error)
{
    switch (error) {
    case ENAMETOOLONG: return FileProblem::NameTooLong;
    case EISDIR: return FileProblem::FolderInTheWay;
    case EACCES:
    case EPERM:
    case EROFS: return FileProblem::AccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileProblem::DiskFull;
    case EFBIG: return FileProblem::TooLarge;
    // ENOTDIR means a part of the path is not a folder, so, like ENOENT, the path cannot be
    // reached.
    case ENOENT:
    case ENOTDIR: return FileProblem::PathMissing;
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    // ETXTBSY, where it is defined, falls through to EBUSY: both mean the file is held by
    // something else.
    case EBUSY: return FileProblem::InUse;
    case ENOMEM: return FileProblem::NoMemory;
    default: return FileProblem::Other;
    }
}

} // namespace Platform
