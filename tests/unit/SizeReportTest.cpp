/*
 * Checks the size report's output and ordering. Each size packs the width into the low 16 bits and
 * the height into the high 16, and both are printed as signed numbers. Output is captured by
 * pointing std::cout at a string stream for the lifetime of a CapturedOutput.
 */
#include "report/SizeReport.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <sstream>

namespace {

// Collects what the report writes to standard output.
class CapturedOutput {
public:
    // text_ is declared before saved_, so it already exists when its buffer is swapped in, and the
    // destructor body puts the old buffer back before text_ is destroyed.
    CapturedOutput() : saved_(std::cout.rdbuf(text_.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(saved_); }
    std::string str() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* saved_;
};

std::uint32_t Size(std::uint16_t width, std::uint16_t height)
{
    // For example, Size(0xFFFF, 0xFFFE) gives 0xFFFEFFFF, which the report prints as -1 x -2.
    return width | (std::uint32_t{height} << 16);
}

TEST(SizeReport, CellIsAlwaysFifteenCharactersWithSignedNumbers)
{
    const struct {
        std::uint16_t width, height;
        int row;
        const char* cell;
    } cases[] = {
        {64, 128, 0, "    64 x 128   "},
        {4, 4, 0, "     4 x 4     "},
        {0xFFFF, 0xFFFE, 0, "    -1 x -2    "},
        {0x8000, 0x7FFF, 0, "-32768 x 32767 "},
        {64, 128, 1, "               "},
        {64, 128, -1, "               "},
    };
    // The width is right-aligned in 6 characters, followed by " x " and the height left-aligned in
    // 6. Any row other than 0 prints 15 spaces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        SizeGroup group;
        group.append(Size(c.width, c.height));
        CapturedOutput output;
        PrintSizeCell(group, c.row);
        EXPECT_EQ(output.str(), c.cell);
    }
}

TEST(SizeReport, CellLeavesTheStreamFormattingAsFound)
{
    SizeGroup group;
    group.append(Size(64, 128));
    CapturedOutput output;
    const std::ios_base::fmtflags before = std::cout.flags();
    PrintSizeCell(group, 0);
    EXPECT_EQ(std::cout.flags(), before);
    // If the cell had left a width or alignment set, this 7 would not come out as three spaces and
    // a 7 right after the cell.
    std::cout << std::setw(4) << 7;
    EXPECT_EQ(output.str(), "    64 x 128      7");
}

TEST(SizeReport, LeavesTheListSortedBySignedWidth)
{
    Pell::List<std::uint32_t> sizes;
    for (const std::uint32_t size : {Size(512, 2), Size(0xFFFF, 9), Size(8, 8), Size(512, 1), Size(8, 4)})
        sizes.append(size);
    CapturedOutput output;
    PrintSizeReport(sizes);
    // The width is read as signed, so 0xFFFF (-1) comes first. Within each width the expected
    // order, 8 before 4 and 2 before 1, is also the order in which the sizes were appended.
    const std::uint32_t expected[] = {Size(0xFFFF, 9), Size(8, 8), Size(8, 4), Size(512, 2), Size(512, 1)};
    ASSERT_EQ(sizes.count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sizes[i], expected[i]) << "at " << i;
}

} // namespace
