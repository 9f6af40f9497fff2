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

} // namespace Pell
