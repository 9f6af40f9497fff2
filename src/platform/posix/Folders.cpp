/*
 * Answers file and folder queries with stat, creates folder chains with mkdir, and finds the
 * executable through /proc/self/exe. FolderSearch holds a DIR handle from construction to
 * destruction and yields only regular files. Names compare and key byte for byte.
 */
#include "platform/Platform.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool FileExists(const char* path)
{
    struct stat info {};
    // Follows links; anything but a folder, including devices and pipes, counts as a file.
    return path != nullptr && path[0] != '\0' && stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RegularFileSize(const char* path, std::uint64_t& size)
{
    struct stat info {};
    if (path == nullptr || stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool FolderExists(const char* path)
{
    struct stat info {};
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFolder(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    std::string partial(path);
    // Create each missing parent in turn, like mkdir -p.
    for (std::size_t i = 1; i <= partial.size(); ++i) {
        if (i < partial.size() && partial[i] != '/')
            continue;
        const std::string prefix = partial.substr(0, i);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what a file in the way gives, so only this check decides success.
    return FolderExists(path);
}

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator; its returned length bounds the string, and failure gives an
    // empty one.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n <= 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

FolderSearch::FolderSearch(const char* folder) : handle_(opendir(folder)), folder_(folder) {}

FolderSearch::~FolderSearch()
{
    if (handle_ != nullptr)
        closedir(static_cast<DIR*>(handle_));
}

bool FolderSearch::Next(std::string& name)
{
    if (handle_ == nullptr)
        return false;
    while (const dirent* entry = readdir(static_cast<DIR*>(handle_))) {
        bool plain = entry->d_type == DT_REG;
        // d_type may be DT_UNKNOWN, and a link's type is its target's, so stat, which follows
        // links, decides.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            const std::string path = folder_ + '/' + entry->d_name;
            plain = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (plain) {
            name = entry->d_name;
            return true;
        }
    }
    return false;
}

bool SameFileName(const std::string& a, const std::string& b)
{
    return a == b;
}

std::string FileNameKey(const std::string& path)
{
    return path;
}

} // namespace Platform
