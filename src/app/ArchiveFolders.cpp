#include "app/ArchiveFolders.h"

#include "foundation/CaseFold.h"
#include "foundation/FileNameRules.h"
#include "foundation/xStr.h"
#include "platform/Platform.h"

#include <algorithm>

namespace {

std::string FileNameOf(const std::string& path)
{
    Pell::xStr name(path.c_str());
    name.StripPath();
    return name.c_str();
}

bool Taken(const std::vector<std::string>& names, const std::string& candidate)
{
    // Folded on every system, so that both number the same archives; the platform's own
    // rule as well, for letters the fold leaves alone.
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return SameIgnoringCase(name, candidate) || Platform::SameFileName(name, candidate);
    });
}

} // namespace

std::string ArchiveFolderStem(const std::string& fileName)
{
    std::string stem = fileName.substr(0, fileName.rfind('.'));
    while (!stem.empty() && (stem.back() == '.' || stem.back() == ' '))
        stem.pop_back();
    return stem.empty() ? std::string("_") : CleanFileName(stem);
}

std::vector<std::string> ArchiveFolderNames(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        const std::string stem = ArchiveFolderStem(FileNameOf(path));
        std::string name = stem;
        for (int repeat = 2; Taken(names, name); ++repeat)
            name = stem + " (" + std::to_string(repeat) + ")";
        names.push_back(name);
    }
    return names;
}
