// The folder each archive of a several-archive run exports into, inside the output folder.
#pragma once

#include <string>
#include <vector>

// One folder name per archive path: its file name without the extension, made a name
// that stays inside the output folder and means the same folder on every system (see
// ArchiveFolderStem), and where an earlier archive of the run already has that name,
// " (2)", " (3)", ... after it. Names that differ only in letter case count as the same,
// and "index.html", where the run's page goes, is taken from the start. Time in
// proportion to the archives, however many share a name.
std::vector<std::string> ArchiveFolderNames(const std::vector<std::string>& paths);

// The folder name of one archive file name, before numbering: cleaned as database names
// are (CleanFileName), with trailing dots and blanks removed, since Windows drops them;
// "_" where nothing, ".", or ".." would be left.
std::string ArchiveFolderStem(const std::string& fileName);
