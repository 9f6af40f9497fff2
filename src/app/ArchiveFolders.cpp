#include "app/ArchiveFolders.h"

#include "foundation/CaseFold.h"
#include "foundation/FileNameRules.h"
#include "platform/Platform.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// The names given so far, each under two keys: its letters folded, which every system
// applies so that all number the same archives, and the platform's own form, for the
// letters the fold leaves alone. A name is taken when either key is.
class TakenNames {
public:
    bool Contains(const std::string& name) const
    {
        return folded_.count(FoldedCharacters(name)) != 0 || system_.count(Platform::FileNameKey(name)) != 0;
    }
    void Add(const std::string& name)
    {
        folded_.insert(FoldedCharacters(name));
        system_.insert(Platform::FileNameKey(name));
    }

private:
    std::unordered_set<std::u32string> folded_;
    std::unordered_set<std::string> system_;
};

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
    TakenNames taken;
    // The run's own page lies beside the folders.
    taken.Add("index.html");
    // The number to try next for each stem: names are only ever added, so every number
    // below it stays taken, and each archive costs a few look-ups, not one per sibling.
    std::unordered_map<std::u32string, int> nextRepeat;
    for (const std::string& path : paths) {
        const std::string stem = ArchiveFolderStem(path.substr(Platform::LastNameStart(path)));
        int& repeat = nextRepeat.try_emplace(FoldedCharacters(stem), 2).first->second;
        std::string name = stem;
        if (taken.Contains(name))
            do
                name = stem + " (" + std::to_string(repeat++) + ")";
            while (taken.Contains(name));
        taken.Add(name);
        names.push_back(name);
    }
    return names;
}
