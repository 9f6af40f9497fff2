/*
 * Writes the statistics block to standard output: a title, then one PrintFormatLine call for each
 * code from 0 up to FormatCodeCount, with names taken from FormatNames.
 */
#include "report/ExportStats.h"

#include "foundation/ConsoleStyle.h"
#include "ipak/IwiHeader.h"

#include <iostream>

namespace {

void PrintFormatLine(std::ostream& out, int code, std::uint32_t count, bool normalsExported)
{
    const char* const name = FormatNames[code];
    if (name == nullptr) {
        if (count != 0)
            out << DarkGrey << "Misc Type(" << code << "): " << Grey << count << " <Not Exported>\n";
        return;
    }
    out << DarkGrey << name << ": " << Grey << count;
    // The skip note carries its own newline, so only the other lines need the plain one.
    if (code == FormatNormal && !normalsExported)
        out << DarkRed << " <- Export Skipped ( set the -n flag to export )\n";
    else
        out << '\n';
}

} // namespace

void PrintExportStats(const FormatCounts& counts, bool normalsExported)
{
    std::ostream& out = std::cout;
    out << "\n------- " << Red << "Export Stats" << Grey << " -------\n\n";
    for (int code = 0; code < FormatCodeCount; ++code)
        PrintFormatLine(out, code, counts[code], normalsExported);
    // The Normal line's note leaves the attribute dark red, so grey is restored here for whatever
    // prints next.
    out << Grey;
}
