#include "platform/CloseDelay.h"
#include "platform/CloseThreads.h"
#include "platform/InterruptCleanup.h"
#include "platform/Platform.h"
#include "platform/windows/ExactPath.h"
#include "platform/windows/Utf16.h"

#include <new>
#include <iterator>
#include <windows.h>

namespace Platform {

namespace {

// Per thread, as GetLastError itself is: the decode thread's failures are its own.
thread_local DWORD lastError = 0;

// Reads carry their offset explicitly, so the position of sequential reads is kept here
// rather than in the handle: a positioned read then neither uses nor moves it, and reads
// at different offsets may run side by side.
struct OpenFile {
    HANDLE handle;
    std::uint64_t position;
};

OpenFile* FileOf(FileHandle file)
{
    return reinterpret_cast<OpenFile*>(file);
}

FileHandle Wrap(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE) {
        lastError = GetLastError();
        return InvalidFile;
    }
    // Out of memory for the record, the handle is closed, not leaked.
    OpenFile* const open = new (std::nothrow) OpenFile{handle, 0};
    if (open == nullptr) {
        CloseHandle(handle);
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return InvalidFile;
    }
    return reinterpret_cast<FileHandle>(open);
}

// ReadFile takes at most a DWORD's worth per call.
constexpr std::size_t LargestCall = 1u << 30;

std::size_t ReadFrom(HANDLE handle, void* buffer, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = count - done < LargestCall ? count - done : LargestCall;
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!ReadFile(handle, static_cast<char*>(buffer) + done, static_cast<DWORD>(want), &got, &where)) {
            const DWORD error = GetLastError();
            if (error != ERROR_HANDLE_EOF)
                lastError = error;
            break;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

std::uint32_t LastError()
{
    return lastError;
}

namespace {

FileHandle OpenSharedWith(const char* path, DWORD sharing)
{
    HANDLE handle = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // A device or pipe would make a read wait for input that never comes.
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        SetLastError(ERROR_BAD_FILE_TYPE);
        handle = INVALID_HANDLE_VALUE;
    }
    return Wrap(handle);
}

} // namespace

FileHandle OpenForReading(const char* path)
{
    // No sharing: nothing may change the archive while it is read.
    return OpenSharedWith(path, 0);
}

FileHandle OpenForReadingShared(const char* path)
{
    // Shared with readers alone: a handle that may write refuses this open, and this one
    // refuses any open that would write.
    return OpenSharedWith(path, FILE_SHARE_READ);
}

std::size_t ReadBytes(FileHandle file, void* buffer, std::size_t count)
{
    OpenFile* open = FileOf(file);
    const std::size_t done = ReadFrom(open->handle, buffer, count, open->position);
    open->position += done;
    return done;
}

std::size_t ReadBytesAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset)
{
    return ReadFrom(FileOf(file)->handle, buffer, count, offset);
}

bool SeekTo(FileHandle file, std::uint64_t offset)
{
    FileOf(file)->position = offset;
    return true;
}

bool SeekBy(FileHandle file, std::int64_t delta)
{
    OpenFile* open = FileOf(file);
    if (delta < 0 && static_cast<std::uint64_t>(-delta) > open->position) {
        lastError = ERROR_NEGATIVE_SEEK;
        return false;
    }
    open->position += static_cast<std::uint64_t>(delta);
    return true;
}

std::uint64_t FileSize(FileHandle file)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(FileOf(file)->handle, &size)) {
        lastError = GetLastError();
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

void CloseFile(FileHandle file)
{
    if (file == InvalidFile)
        return;
    CloseHandle(FileOf(file)->handle);
    delete FileOf(file);
}

bool ClosesMayWait()
{
    return true;
}

bool CloseWrittenFile(FileHandle file)
{
    if (file == InvalidFile)
        return false;
    WaitAsAScannerWould(CloseDelayWantsSize() ? FileSize(file) : 0);
    const bool closed = CloseHandle(FileOf(file)->handle) != 0;
    if (!closed)
        lastError = GetLastError();
    delete FileOf(file);
    return closed;
}

FileHandle CreateForWriting(const char* path)
{
    // Exclusive creation never writes through what stands under the name; only when
    // something does is it removed and the creation tried again.
    std::wstring wide;
    try {
        wide = SystemPath(path);
    } catch (const std::bad_alloc&) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return InvalidFile;
    }
    const auto create = [&] {
        // Sharing delete lets the interruption handler remove a temporary that is still
        // open (a close pool holds many): the system removes it when the last handle goes.
        return CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    // The record first: out of memory after the creation would leave the file behind.
    OpenFile* const open = new (std::nothrow) OpenFile{INVALID_HANDLE_VALUE, 0};
    if (open == nullptr) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return InvalidFile;
    }
    HANDLE handle = create();
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
        DeleteFileW(wide.c_str());
        handle = create();
    }
    if (handle == INVALID_HANDLE_VALUE) {
        lastError = GetLastError();
        delete open;
        return InvalidFile;
    }
    open->handle = handle;
    return reinterpret_cast<FileHandle>(open);
}

bool WriteBytes(FileHandle file, const void* data, std::size_t count)
{
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        const DWORD want = static_cast<DWORD>(count < LargestCall ? count : LargestCall);
        DWORD written = 0;
        if (!WriteFile(FileOf(file)->handle, p, want, &written, nullptr) || written == 0) {
            lastError = GetLastError();
            return false;
        }
        p += written;
        count -= written;
    }
    return true;
}

// A file that another program holds open (an image viewer, an indexer, a virus scanner)
// refuses the replacing rename as a sharing violation or as access denied, and such a
// program lets go within moments: the rename is tried again for about a second, as git
// for Windows does. A folder or a read-only file under the name refuses for good.
bool RenameReplacing(const char* from, const char* to)
{
    // The close pool calls this after a file is handed over, where nothing may throw.
    std::wstring source, target;
    try {
        source = SystemPath(from);
        target = SystemPath(to);
    } catch (const std::bad_alloc&) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    constexpr DWORD Pauses[] = {1, 5, 10, 25, 50, 100, 150, 200, 200, 250};
    for (std::size_t attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        lastError = GetLastError();
        const DWORD attributes = GetFileAttributesW(target.c_str());
        const bool mayLetGo = (lastError == ERROR_SHARING_VIOLATION || lastError == ERROR_ACCESS_DENIED) &&
                              attributes != INVALID_FILE_ATTRIBUTES &&
                              (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
        if (!mayLetGo)
            return false;
        if (attempt == std::size(Pauses)) {
            // A plain, writable file that still refuses: another program has it open.
            lastError = ERROR_SHARING_VIOLATION;
            return false;
        }
        Sleep(Pauses[attempt]);
    }
}

bool RemoveFile(const char* path)
{
    try {
        return DeleteFileW(SystemPath(path).c_str()) != 0;
    } catch (const std::bad_alloc&) {
        return false; // the temporary stays, as after a kill; the next run replaces it
    }
}

void* NativeTemporaryPath(const char* path)
{
    try {
        const std::wstring wide = SystemPath(path);
        wchar_t* const copy = new wchar_t[wide.size() + 1];
        wide.copy(copy, wide.size());
        copy[wide.size()] = L'\0';
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The console's handler runs on a thread of its own, where any call may be made.
void RemoveNativeTemporary(const void* native)
{
    DeleteFileW(static_cast<const wchar_t*>(native));
}

void FreeNativeTemporaryPath(void* native)
{
    delete[] static_cast<wchar_t*>(native);
}

// The console's handler never runs on a thread that is creating a file.
void HoldInterruptions() {}
void LetInterruptionsThrough() {}

void PauseAMillisecond()
{
    Sleep(1);
}

} // namespace Platform

namespace Platform {

FileProblem ProblemOf(std::uint32_t error, const char* path)
{
    // Replacing a folder by a file is refused as access denied (or as existing): the
    // folder is what POSIX systems name.
    const bool folderThere = path != nullptr && FolderExists(path);
    switch (error) {
    case ERROR_FILENAME_EXCED_RANGE: return FileProblem::NameTooLong;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED: return folderThere ? FileProblem::FolderInTheWay : FileProblem::AccessDenied;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIR_NOT_EMPTY: return folderThere ? FileProblem::FolderInTheWay : FileProblem::Other;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileProblem::DiskFull;
    case ERROR_FILE_TOO_LARGE: return FileProblem::TooLarge;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE: return FileProblem::PathMissing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return FileProblem::InUse;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return FileProblem::NoMemory;
    case ERROR_INVALID_NAME: {
        // A name whose last part is longer than a file name may be.
        std::size_t partStart = 0;
        const std::string whole = path != nullptr ? path : "";
        for (std::size_t i = 0; i < whole.size(); ++i)
            if (IsPathSeparator(whole[i]))
                partStart = i + 1;
        return Widen(whole.c_str() + partStart).size() > 255 ? FileProblem::NameTooLong : FileProblem::Other;
    }
    default: return FileProblem::Other;
    }
}

} // namespace Platform
