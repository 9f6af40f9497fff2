#include "platform/InterruptCleanup.h"
#include "platform/Platform.h"
#include "platform/windows/Utf16.h"

#include <windows.h>
#include <shellapi.h>

namespace Platform {

namespace {

HANDLE stopRequested = nullptr;

BOOL WINAPI RequestStop(DWORD event)
{
    SetEvent(stopRequested);
    // The system ends the process as soon as this handler returns from a close, a log-off
    // or a shut-down: it waits here while the main thread ends the process itself.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

} // namespace

void CatchStopRequests()
{
    stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Handlers run last registered first, so this one comes before the interruption's.
    SetConsoleCtrlHandler(RequestStop, TRUE);
}

void WaitForStopRequest()
{
    WaitForSingleObject(stopRequested, INFINITE);
}

void EndProcessNow(int status)
{
    RemoveTemporariesOnInterrupt();
    ExitProcess(static_cast<UINT>(status));
}

bool OpenInBrowser(const std::string& url)
{
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", Widen(url.c_str()).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace Platform
