#include "output/OutputName.h"

#include "foundation/Dir.h"
#include "foundation/FileNameRules.h"
#include "foundation/FileSystem.h"
#include "foundation/Utf8.h"
#include "ipak/IwiHeader.h"
#include "linker/NameLinker.h"
#include "output/WriteStage.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstring>

namespace {

// ".dds", ".tga" and ".png" alike.
constexpr std::size_t ExtensionBytes = 4;

std::string OwnName(std::uint32_t key, const WriteSettings& settings, bool& linked)
{
    Pell::xStr name;
    linked = settings.UseNameLinker && AppendLinkedName(name, key);
    if (!settings.UseNameLinker)
        name.AppendUnsigned(key);
    return name.c_str();
}

// `name` cut at a character boundary where needed, then " (key N)", within `longest` bytes.
std::string WithKey(const std::string& name, std::uint32_t key, std::size_t longest)
{
    const std::string suffix = " (key " + std::to_string(key) + ")";
    return CutUtf8(name, longest - suffix.size()) + suffix;
}

struct Candidate {
    std::uint32_t Key = 0;
    std::string Own;         // the linked name or the key in decimal
    bool Linked = false;
    std::size_t Last = 0;    // the place of the key's last entry among those planned
    std::string Stem;
    bool KeyAdded = false;   // Stem ends with this key's " (key N)"
};

} // namespace

std::size_t LongestStem(const WriteSettings& settings)
{
    std::size_t prefix = 0;
    if (settings.PrefixFormatName)
        for (int code = 0; code < FormatCodeCount; ++code)
            if (FormatNames[code] != nullptr)
                prefix = std::max(prefix, std::strlen(FormatNames[code]) + 1);
    return Pell::MaxFileNameBytes - ExtensionBytes - prefix;
}

void OutputStems::Plan(const IPakArchive& archive, const WriteSettings& settings)
{
    std::vector<std::uint32_t> keys;
    keys.reserve(static_cast<std::size_t>(std::max(archive.EntryCount, 0)));
    for (std::int32_t i = 0; i < archive.EntryCount; ++i)
        keys.push_back(archive.Entries[i].NameKey);
    Plan(keys, settings);
}

void OutputStems::Plan(const std::vector<std::uint32_t>& keys, const WriteSettings& settings)
{
    const std::size_t longest = LongestStem(settings);
    std::vector<Candidate> candidates;
    std::unordered_map<std::uint32_t, std::size_t> place;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto found = place.emplace(keys[i], candidates.size());
        if (found.second) {
            Candidate candidate;
            candidate.Key = keys[i];
            candidate.Own = OwnName(keys[i], settings, candidate.Linked);
            candidates.push_back(std::move(candidate));
        }
        candidates[found.first->second].Last = i;
    }
    const auto addKey = [&](Candidate& candidate) {
        candidate.Stem = WithKey(candidate.Own, candidate.Key, longest);
        candidate.KeyAdded = true;
    };

    // Names that are one as they compare: the key whose entry comes last keeps it.
    std::unordered_map<std::string, std::size_t> keeper;
    std::vector<std::size_t> keyAdded;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Candidate& candidate = candidates[i];
        candidate.Stem = candidate.Own;
        if (candidate.Own.size() > longest) {
            addKey(candidate);
            keyAdded.push_back(i);
            continue;
        }
        const auto found = keeper.emplace(SameNameKey(candidate.Own), i);
        if (found.second)
            continue;
        std::size_t loser = i;
        if (candidate.Last > candidates[found.first->second].Last)
            std::swap(loser, found.first->second);
        addKey(candidates[loser]);
        keyAdded.push_back(loser);
    }
    // Stems that end in their own key are all different (the key tells them apart), but
    // one may be another key's own name, as a database can hold "rock (key 7)": that key
    // gives way in turn, and its new stem is checked the same way.
    for (std::size_t next = 0; next < keyAdded.size(); ++next) {
        const auto found = keeper.find(SameNameKey(candidates[keyAdded[next]].Stem));
        if (found == keeper.end())
            continue;
        const std::size_t other = found->second;
        keeper.erase(found);
        addKey(candidates[other]);
        keyAdded.push_back(other);
    }

    stems_.clear();
    stems_.reserve(candidates.size());
    for (Candidate& candidate : candidates)
        stems_[candidate.Key] = Stem{std::move(candidate.Stem), candidate.Linked};
}

std::string OutputStems::StemOf(std::uint32_t key, const WriteSettings& settings, bool& linked) const
{
    const auto found = stems_.find(key);
    if (found != stems_.end()) {
        linked = found->second.Linked;
        return found->second.Name;
    }
    const std::string own = OwnName(key, settings, linked);
    const std::size_t longest = LongestStem(settings);
    return own.size() > longest ? WithKey(own, key, longest) : own;
}

Pell::xStr ComposeFileStem(const WriteSettings& settings, const OutputStems& stems, int formatCode,
                           std::uint32_t nameKey, bool& linked)
{
    Pell::xStr name;
    if (settings.PrefixFormatName && formatCode >= 0 && formatCode < FormatCodeCount && FormatNames[formatCode]) {
        name += FormatNames[formatCode];
        name += '_';
    }
    name += stems.StemOf(nameKey, settings, linked).c_str();
    return name;
}

Pell::xStr ComposeOutputName(WriteStage& stage, int formatCode, std::uint32_t nameKey)
{
    bool linked = false;
    const Pell::xStr stem = ComposeFileStem(stage.Settings, stage.Stems, formatCode, nameKey, linked);
    if (linked)
        ++stage.Counts.Linked;
    return Pell::Dir::Join(stage.Settings.OutputDir, stem.c_str());
}

const char* OutputExtension(int formatCode)
{
    return formatCode == FormatNormal ? ".tga" : ".dds";
}

bool NamesGiven::GiveAgain(const Pell::xStr& baseName)
{
    return !given_.insert(SameNameKey(baseName.c_str())).second;
}
