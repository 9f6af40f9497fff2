// Which entries of an archive a run takes, from the -only patterns.
#pragma once

#include "ipak/Archive.h"
#include "ipak/DecodeAhead.h"
#include "output/WriteStage.h"

#include <cstdint>
#include <string>
#include <vector>

// True when any pattern matches the entry's linked name as the database holds it, the
// same name as its file holds it (as `settings` link it), or its key in decimal.
bool EntryMatches(const std::vector<std::string>& patterns, std::uint32_t key, const WriteSettings& settings);

// The entries of `archive` that any pattern matches; `matched` receives their number.
EntrySelection SelectEntries(const IPakArchive& archive, const std::vector<std::string>& patterns,
                             const WriteSettings& settings, std::uint32_t& matched);
