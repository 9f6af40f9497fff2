#include "platform/Platform.h"
#include "platform/windows/ExactPath.h"
#include "platform/windows/Utf16.h"

#include <windows.h>

namespace Platform {

namespace {

DWORD Attributes(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(SystemPath(path).c_str());
}

// Every entry of `folder`. "C:" names the drive's current folder and "dir\" already ends
// in a separator: neither takes another one.
std::wstring EveryEntryOf(const std::string& folder)
{
    const bool ends = !folder.empty() && (IsPathSeparator(folder.back()) || folder.back() == ':');
    return Widen((folder + (ends ? "*" : "\\*")).c_str());
}

struct Search {
    HANDLE handle;
    WIN32_FIND_DATAW found;
    bool pending; // `found` holds a result not yet handed out
};

} // namespace

bool FileExists(const char* path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RegularFileSize(const char* path, std::uint64_t& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path == nullptr || path[0] == '\0' ||
        !GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return false;
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool FolderExists(const char* path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::string full(path);
    // Each missing parent in turn. A prefix that cannot be a folder ("C:", "\\server")
    // fails to be created and is passed over; the final check tells.
    for (std::size_t i = 1; i <= full.size(); ++i) {
        if (i < full.size() && !IsPathSeparator(full[i]))
            continue;
        const std::string prefix = full.substr(0, i);
        if (!FolderExists(prefix.c_str()))
            CreateDirectoryW(Widen(prefix.c_str()).c_str(), nullptr);
    }
    return FolderExists(path);
}

std::string ExecutablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2); // the path was cut short
    }
    return Narrow(buffer.c_str());
}

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

FolderSearch::FolderSearch(const char* folder) : handle_(nullptr), folder_(folder)
{
    auto* search = new Search{};
    search->handle = FindFirstFileW(EveryEntryOf(folder_).c_str(), &search->found);
    if (search->handle == INVALID_HANDLE_VALUE) {
        delete search;
        return;
    }
    search->pending = true;
    handle_ = search;
}

FolderSearch::~FolderSearch()
{
    if (handle_ == nullptr)
        return;
    auto* search = static_cast<Search*>(handle_);
    FindClose(search->handle);
    delete search;
}

bool FolderSearch::Next(std::string& name)
{
    if (handle_ == nullptr)
        return false;
    auto* search = static_cast<Search*>(handle_);
    for (;;) {
        if (!search->pending && !FindNextFileW(search->handle, &search->found))
            return false;
        search->pending = false;
        if (!(search->found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            name = Narrow(search->found.cFileName);
            return true;
        }
    }
}

bool SameFileName(const std::string& a, const std::string& b)
{
    // The ordinal comparison with case ignored is the one the file system applies.
    const std::wstring wideA = Widen(a.c_str()), wideB = Widen(b.c_str());
    return CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

std::string FileNameKey(const std::string& path)
{
    std::wstring wide = Widen(path.c_str());
    if (wide.empty())
        return path;
    // The invariant upper case: what the ordinal comparison with case ignored compares.
    std::wstring upper(wide.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()),
                      upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0) == 0)
        return path;
    return Narrow(upper.c_str());
}

} // namespace Platform
