/*
 * Prints a red fatal message for a failed seek or read, with the read's error code, then throws
 * ArchiveReadFailed.
 */
#include "ipak/FatalErrors.h"

#include "foundation/ConsoleStyle.h"
#include "platform/Platform.h"

#include <iostream>

void SeekError()
{
    std::cout << Red << "Seek Error..";
    throw ArchiveReadFailed{};
}

void ReadError()
{
    ReadError(Platform::LastError());
}

void ReadError(std::uint32_t code)
{
    std::cout << Red << "Read Error: " << DarkGrey << code;
    throw ArchiveReadFailed{};
}
