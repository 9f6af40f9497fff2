#include "ipak/FatalErrors.h"

#include "foundation/ConsoleStyle.h"
#include "platform/Platform.h"

#include <cstdlib>
#include <iostream>

namespace {

constexpr int FatalStatus = 1;

[[noreturn]] void EndProcess(int status)
{
    std::cout.flush();
    std::exit(status);
}

FatalHandler fatalHandler = EndProcess;

[[noreturn]] void EndRun()
{
    std::cout << Green << '\n' << "\nPress Any Key to continue..." << Grey << std::flush;
    Platform::WaitForKey();
    fatalHandler(FatalStatus);
    EndProcess(FatalStatus); // a handler that returns still ends the run
}

} // namespace

void SetFatalHandler(FatalHandler handler)
{
    fatalHandler = handler != nullptr ? handler : EndProcess;
}

void SeekError()
{
    std::cout << Red << "Seek Error..";
    EndRun();
}

void ReadError()
{
    ReadError(Platform::LastError());
}

void ReadError(std::uint32_t code)
{
    std::cout << Red << "Read Error: " << DarkGrey << code;
    EndRun();
}
