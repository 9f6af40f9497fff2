/*
 * Decides which archive entries the -only patterns take. For each entry, EntryMatches tries every
 * pattern against three forms of the key: the linked name, the stored name and the decimal number.
 * SelectEntries turns the results into one flag per index, plus a count.
 */
#include "app/EntrySelect.h"

#include "foundation/Wildcard.h"
#include "linker/NameLinker.h"
#include "report/EntryListing.h"

bool EntryMatches(const std::vector<std::string>& patterns, std::uint32_t key, const WriteSettings& settings)
{
    const std::string name = LinkedNameOf(key, settings);
    std::string stored;
    // The stored name is looked up only when a linked name exists, and it is only tried in that
    // case.
    if (!name.empty())
        FindStoredName(key, stored);
    // The decimal form lets a pattern of digits pick an entry with no linked name; for example,
    // key 4096 is tried as "4096".
    const std::string decimal = std::to_string(key);
    for (const std::string& pattern : patterns)
        if ((!name.empty() && (WildcardMatch(pattern, name) || WildcardMatch(pattern, stored))) ||
            WildcardMatch(pattern, decimal))
            return true;
    return false;
}

EntrySelection SelectEntries(const IPakArchive& archive, const std::vector<std::string>& patterns,
                             const WriteSettings& settings, std::uint32_t& matched)
{
    EntrySelection taken(static_cast<std::size_t>(archive.EntryCount), false);
    matched = 0;
    for (std::int32_t i = 0; i < archive.EntryCount; ++i)
        if (EntryMatches(patterns, archive.Entries[i].NameKey, settings)) {
            taken[static_cast<std::size_t>(i)] = true;
            ++matched;
        }
    return taken;
}
