#include "app/Progress.h"

#include "app/ConsoleStyle.h"
#include "foundation/Memory.h"

#include <iostream>
#include <new>

std::int32_t LastPercent = -1;
Pell::Callback* ProgressCallback = nullptr;

namespace Pell {

void* Callback::operator new(std::size_t size)
{
    if (void* block = Mem_Alloc(size))
        return block;
    throw std::bad_alloc();
}

void* Callback::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Mem_Alloc(size);
}

void Callback::operator delete(void* block)
{
    Mem_Free(block);
}

} // namespace Pell

void Progress::Update(std::int32_t value)
{
    constexpr int Cells = 40;
    // Single precision on purpose: the bar shows what that precision gives (29 shows 28).
    const float fraction = static_cast<float>(static_cast<std::uint32_t>(value) / 100.0);
    const int filled = static_cast<int>(static_cast<double>(fraction) * 40.0);
    const int shown = static_cast<int>(fraction * 100.0);
    if (shown <= LastPercent)
        return;
    LastPercent = shown;

    std::ostream& out = std::cout;
    out << Red << "\tProgress: " << DarkMagenta << "[" << DarkGreen;
    for (int i = 0; i < filled && i < Cells; ++i)
        out << '|';
    out << DarkGrey;
    for (int i = filled; i < Cells; ++i)
        out << '.';
    out << DarkMagenta << "] " << "- " << Red << LastPercent << "%" << "\r" << std::flush;
}
