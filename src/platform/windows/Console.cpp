#include "platform/InterruptCleanup.h"
#include "platform/Platform.h"
#include "platform/windows/Utf16.h"

#include <conio.h>
#include <cstdlib>
#include <ostream>
#include <windows.h>

namespace Platform {

namespace {

HANDLE consoleOut = INVALID_HANDLE_VALUE;
bool colourEnabled = false;
bool titleEnabled = false;
WORD originalAttributes = 7;
UINT originalCodePage = 0;

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The console window outlives the process, so what the run changed in it is put back.
void RestoreConsole()
{
    if (colourEnabled)
        SetConsoleTextAttribute(consoleOut, originalAttributes);
    if (originalCodePage != 0)
        SetConsoleOutputCP(originalCodePage);
}

BOOL WINAPI CleanUpOnInterrupt(DWORD)
{
    RemoveTemporariesOnInterrupt();
    RestoreConsole();
    return FALSE; // let the default handler end the process
}

void FitWindow()
{
    // 79 columns by 29 rows, as the tool's tables are laid out; a buffer smaller than
    // that makes the call fail, which changes nothing.
    SMALL_RECT window{0, 0, 78, 28};
    SetConsoleWindowInfo(consoleOut, TRUE, &window);
}

} // namespace

void InitConsole()
{
    consoleOut = GetStdHandle(STD_OUTPUT_HANDLE);
    const bool console = IsConsole(consoleOut);
    const char* noColor = std::getenv("NO_COLOR");
    colourEnabled = console && (noColor == nullptr || noColor[0] == '\0');
    titleEnabled = console;
    // Temporaries are removed on an interruption wherever the output goes.
    SetConsoleCtrlHandler(CleanUpOnInterrupt, TRUE);
    if (!console)
        return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(consoleOut, &info))
        originalAttributes = info.wAttributes;
    // Names are UTF-8 inside the tool; the console shows them only in that code page.
    // Redirected output gets the same bytes, untranslated.
    originalCodePage = GetConsoleOutputCP();
    if (originalCodePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        originalCodePage = 0;
    FitWindow();
    std::atexit(RestoreConsole);
}

bool ColourEnabled()
{
    return colourEnabled;
}

void SetTextAttribute(std::ostream& out, int attribute)
{
    if (!colourEnabled)
        return;
    // The attribute belongs to the console, not the stream: what is buffered must reach
    // the console in the colour it was inserted under.
    out.flush();
    const WORD background = originalAttributes & 0xF0;
    const WORD value = attribute == 7 ? originalAttributes : static_cast<WORD>(background | (attribute & 0x0F));
    SetConsoleTextAttribute(consoleOut, value);
}

void SetWindowTitle(const char* title)
{
    if (titleEnabled)
        SetConsoleTitleW(Widen(title).c_str());
}

bool StandardOutputIsConsole()
{
    return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

void WaitForKey()
{
    if (!IsConsole(GetStdHandle(STD_INPUT_HANDLE)))
        return;
    (void)_getch();
}

} // namespace Platform
