/*
 * Prints picture sizes as a table. Sizes are stable-sorted by width and split into one group per
 * width, and each group is sorted by height. The groups then print SizeReportColumns at a time,
 * side by side. Each block is as tall as its tallest group and ends with a separator line.
 */
#include "report/SizeReport.h"

#include "foundation/ConsoleStyle.h"

#include <algorithm>
#include <deque>
#include <iomanip>
#include <iostream>
#include <new>

namespace {

// Lists cannot be moved, and a deque never moves what it already holds, so the
// collection can grow past any fixed number of widths.
using SizeGroups = std::deque<SizeGroup>;

// A failed append becomes std::bad_alloc, which leaves PrintSizeReport before any group is
// printed.
void AppendOrThrow(SizeGroup& group, std::uint32_t size)
{
    if (!group.append(size))
        throw std::bad_alloc();
}

void SortByWidth(Pell::List<std::uint32_t>& sizes)
{
    std::stable_sort(sizes.storage, sizes.storage + sizes.count,
                     [](std::uint32_t a, std::uint32_t b) { return SizeWidth(a) < SizeWidth(b); });
}

void SortByHeight(SizeGroup& group)
{
    std::sort(group.storage, group.storage + group.count,
              [](std::uint32_t a, std::uint32_t b) { return SizeHeight(a) < SizeHeight(b); });
}

// `sizes` must already be sorted by width.
void SplitIntoGroups(const Pell::List<std::uint32_t>& sizes, SizeGroups& groups)
{
    for (int i = 0; i < sizes.count; ++i) {
        // A new group starts at each change of width, which relies on the width order: widths 64,
        // 64, 128 give two groups.
        if (groups.empty() || SizeWidth(groups.back()[0]) != SizeWidth(sizes[i])) {
            groups.emplace_back();
            groups.back().setStep(SizeGroupStep);
        }
        AppendOrThrow(groups.back(), sizes[i]);
    }
    for (SizeGroup& group : groups)
        SortByHeight(group);
}

void PrintSeparator(std::ostream& out)
{
    out << DarkYellow << std::string(SizeReportColumns * SizeCellWidth, '-') << '\n' << GreyEndl;
}

void PrintBlock(std::ostream& out, const SizeGroups& groups, std::size_t first, std::size_t end)
{
    int rows = 0;
    // The block's row count is its tallest group's count; shorter groups fill the remaining rows
    // with blank cells.
    for (std::size_t g = first; g < end; ++g)
        rows = std::max(rows, groups[g].count);
    for (int row = 0; row < rows; ++row) {
        for (std::size_t g = first; g < end; ++g)
            PrintSizeCell(groups[g], row);
        out << '\n';
    }
    PrintSeparator(out);
}

} // namespace

void PrintSizeCell(const SizeGroup& group, int row)
{
    std::ostream& out = std::cout;
    // Rows past a group's end print SizeCellWidth spaces, so the columns to the right stay
    // aligned.
    if (row < 0 || row >= group.count) {
        out << std::string(SizeCellWidth, ' ');
        return;
    }
    // The saved flags are restored so the left and right alignment does not leak into later
    // output.
    const std::ios_base::fmtflags saved = out.flags();
    const std::uint32_t size = group[row];
    out << std::right << std::setw(6) << SizeWidth(size) << DarkGrey << " x " << Grey << std::left << std::setw(6)
        << SizeHeight(size);
    out.flags(saved);
}

void PrintSizeReport(Pell::List<std::uint32_t>& sizes)
{
    std::ostream& out = std::cout;
    SortByWidth(sizes);
    out << Red << "\nImg Sizes:\n" << GreyEndl;
    // With no sizes, only the heading prints.
    if (sizes.count == 0) {
        out << Grey;
        return;
    }

    SizeGroups groups;
    SplitIntoGroups(sizes, groups);
    PrintSeparator(out);
    // With SizeReportColumns at 4 and 10 groups, the blocks cover groups 0 to 3, 4 to 7 and 8 to
    // 9.
    for (std::size_t first = 0; first < groups.size(); first += SizeReportColumns)
        PrintBlock(out, groups, first, std::min(groups.size(), first + SizeReportColumns));
    out << Grey;
}
