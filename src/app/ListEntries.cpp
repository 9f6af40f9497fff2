#include "app/ListEntries.h"

#include "foundation/ConsoleText.h"
#include "ipak/EntryReader.h"
#include "ipak/FatalErrors.h"

#include <cerrno>
#include <ostream>

void PrintListingHeader(std::ostream& out, bool archiveColumn)
{
    if (archiveColumn)
        out << "Archive\t";
    out << "Index\tKey\tName\tFormat\tWidth\tHeight\tLevels\tKind\tStored\tFile\n";
}

void PrintListingLine(std::ostream& out, const EntryListing& listing)
{
    out << listing.Index << '\t' << listing.Key << '\t' << listing.Name << '\t' << listing.Format << '\t'
        << listing.Width << '\t' << listing.Height << '\t' << listing.Levels << '\t' << listing.Kind << '\t'
        << listing.Stored << '\t' << listing.File << '\n';
}

ListCounts ListEntries(const IPakArchive& archive, const WriteSettings& settings, const EntrySelection* taken,
                       const ListingTable& table)
{
    std::ostream& out = *table.Out;
    if (table.Header)
        PrintListingHeader(out, table.ArchiveColumn);
    ListCounts counts;
    // A table already broken by an earlier archive has had its failure told.
    const bool wasWhole = static_cast<bool>(out);
    // Rows name the files an export would write, with or without a selection.
    OutputStems stems;
    stems.Plan(archive, settings);
    EntryReader reader(archive, settings.ExportNormals);
    DecodedImage image;
    for (std::int32_t i = 0; i < archive.EntryCount; ++i) {
        if (taken != nullptr && !(*taken)[static_cast<std::size_t>(i)])
            continue;
        reader.ReadHeaderOnly(i, image);
        if (image.Outcome == DecodeOutcome::ReadFailed) {
            out << std::flush;
            ReadError(image.ReadErrorCode);
        }
        EntryListing listing = DescribeEntry(image, settings, stems);
        if (table.OnConsole) {
            listing.Name = ConsoleSafe(listing.Name);
            listing.File = ConsoleSafe(listing.File);
        }
        if (table.ArchiveColumn)
            out << (table.OnConsole ? ConsoleSafe(table.Archive) : table.Archive) << '\t';
        PrintListingLine(out, listing);
        ++counts.Listed;
        if (listing.Damaged())
            ++counts.Damaged;
        if (!out)
            break; // nothing more reaches the table
    }
    out << std::flush;
    // Read at once: errno still holds what the failed write of the table left.
    if (wasWhole && !out)
        counts.WriteError = errno != 0 ? errno : EIO;
    return counts;
}
