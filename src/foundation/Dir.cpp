/*
 * Dir's calls pass paths straight to the Platform layer and wrap results in xStr.
 */
#include "foundation/Dir.h"

#include "platform/Platform.h"

namespace Pell {

xStr Dir::ExeFolder()
{
    return xStr(Platform::ExecutableFolder().c_str());
}

bool Dir::FileExsits(const char* path)
{
    return Platform::FileExists(path);
}

bool Dir::PellCreateDirectory(const char* path)
{
    return Platform::CreateFolder(path);
}

xStr Dir::Join(const xStr& folder, const char* name)
{
    xStr path = folder;
    // "out" and "a" give "out", the separator, then "a"; "out" already ending in a separator, or
    // "Z:", gets none.
    if (!path.IsEmpty() && !Platform::IsPathSeparator(path.Last()) && !Platform::IsDriveAlone(path.c_str()))
        path += Platform::PathSeparator;
    path += name;
    return path;
}

} // namespace Pell
