// The same on every system: built on the backend's FolderSearch.
#include "platform/Platform.h"

#include <algorithm>

namespace Platform {

bool ListFolder(const char* folder, std::vector<std::string>& names)
{
    names.clear();
    FolderSearch search(folder);
    if (!search.IsOpen())
        return false;
    std::string name;
    while (search.Next(name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return true;
}

} // namespace Platform
