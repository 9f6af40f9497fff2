#include "app/ArchiveFolders.h"

#include "foundation/FileNameRules.h"
#include "platform/Platform.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// The names given so far, by the one rule of the same file name, so that every system
// numbers the same archives.
class TakenNames {
public:
    bool Contains(const std::string& name) const { return keys_.count(SameNameKey(name)) != 0; }
    void Add(const std::string& name) { keys_.insert(SameNameKey(name)); }

private:
    std::unordered_set<std::string> keys_;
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
    std::unordered_map<std::string, int> nextRepeat;
    for (const std::string& path : paths) {
        const std::string stem = ArchiveFolderStem(path.substr(Platform::LastNameStart(path)));
        int& repeat = nextRepeat.try_emplace(SameNameKey(stem), 2).first->second;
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
