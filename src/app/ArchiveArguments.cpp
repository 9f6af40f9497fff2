/*
 * Turns the archive arguments of a command line into archive paths: a folder becomes its ipak
 * files and a wildcard last component the files it matches, while anything else is kept as given.
 * Both expansions go through AppendFilesOf, which filters one folder's names, sorts the kept ones
 * and joins each to the folder as typed.
 */
#include "app/ArchiveArguments.h"

#include "foundation/Dir.h"
#include "foundation/Wildcard.h"
#include "ipak/Container.h"
#include "platform/Platform.h"

#include <algorithm>

namespace {

bool IsPattern(const std::string& argument)
{
    // Only the last path component counts, so a `*` or `?` in a folder part of the path does not
    // make a pattern.
    return argument.find_first_of("*?", Platform::LastNameStart(argument)) != std::string::npos;
}

// One pass over the folder's plain files, keeping the names `keep` accepts; only those
// are sorted, so a large folder costs one look at each entry.
template <typename Keep>
void AppendFilesOf(const std::string& folder, Keep keep, std::vector<std::string>& paths)
{
    // An empty folder part, as in a bare "*.ipak", is searched as the current folder.
    Platform::FolderSearch search(folder.empty() ? "." : folder.c_str());
    std::vector<std::string> names;
    std::string name;
    while (search.Next(name))
        if (keep(name))
            names.push_back(name);
    std::sort(names.begin(), names.end());
    const Pell::xStr given(folder.c_str());
    for (const std::string& taken : names)
        paths.emplace_back(Pell::Dir::Join(given, taken.c_str()).c_str());
}

} // namespace

std::vector<std::string> ExpandArchiveArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> archives;
    for (const std::string& argument : arguments) {
        // Comparing the count before and after tells whether the argument stood for any file at
        // all.
        const std::size_t before = archives.size();
        if (Platform::FolderExists(argument.c_str())) {
            AppendFilesOf(argument, [](const std::string& name) { return HasIPakExtension(name.c_str()); },
                          archives);
        } else if (IsPattern(argument) && !Platform::FileExists(argument.c_str())) {
            const std::size_t cut = Platform::LastNameStart(argument);
            const std::string pattern = argument.substr(cut);
            AppendFilesOf(argument.substr(0, cut),
                          [&pattern](const std::string& name) { return WildcardMatch(pattern, name); }, archives);
        }
        if (archives.size() == before)
            archives.push_back(argument);
    }
    return archives;
}
