#include "app/ArchiveFolders.h"

#include "foundation/xStr.h"
#include "platform/Platform.h"

#include <algorithm>

namespace {

std::string FileStem(const std::string& path)
{
    Pell::xStr name(path.c_str());
    name.StripPath();
    std::string stem = name.c_str();
    const std::size_t dot = stem.rfind('.');
    // A name that is all extension (".ipak") keeps it, so the folder has a name.
    if (dot != std::string::npos && dot != 0)
        stem.erase(dot);
    return stem;
}

bool Taken(const std::vector<std::string>& names, const std::string& candidate)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return Platform::SameFileName(name, candidate); });
}

} // namespace

std::vector<std::string> ArchiveFolderNames(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        const std::string stem = FileStem(path);
        std::string name = stem;
        for (int repeat = 2; Taken(names, name); ++repeat)
            name = stem + " (" + std::to_string(repeat) + ")";
        names.push_back(name);
    }
    return names;
}
