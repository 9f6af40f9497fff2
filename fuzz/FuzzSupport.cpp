#include "FuzzSupport.h"

#include "foundation/Init.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzzing {

namespace {

std::string MakeScratchFolder()
{
    const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/skyrend-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    return pattern;
}

void RemoveScratchFolder()
{
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
}

} // namespace

void PrepareProcess()
{
    // A stream without a buffer drops everything it is given, at almost no cost. A listing
    // into a pipe sends its status lines to std::cerr, so that is silenced too (libFuzzer
    // reports through C's stderr, not through the stream).
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(nullptr);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        close(devNull);
    }
    Pell::InitxLib();
    ScratchFolder();
    std::atexit(RemoveScratchFolder);
}

const std::string& ScratchFolder()
{
    static const std::string folder = MakeScratchFolder();
    return folder;
}

void ClearScratchFolder()
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(ScratchFolder(), ignored))
        fs::remove_all(entry.path(), ignored);
}

int MemoryFileWith(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("memfd_create failed");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            throw std::runtime_error("cannot fill the in-memory file");
        done += static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

} // namespace fuzzing
