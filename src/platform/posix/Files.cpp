#include "platform/CloseDelay.h"
#include "platform/CloseThreads.h"
#include "platform/InterruptCleanup.h"
#include "platform/Platform.h"
#include "platform/posix/InterruptSignals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <csignal>
#include <ctime>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace Platform {

namespace {
// Per thread, as the system keeps errno: a decoding thread's failed read must not be
// mistaken for, or overwrite, the writer's.
thread_local std::uint32_t lastError = 0;

void RecordError()
{
    lastError = static_cast<std::uint32_t>(errno);
}

int Descriptor(FileHandle file)
{
    return static_cast<int>(file);
}
} // namespace

std::uint32_t LastError()
{
    return lastError;
}

FileHandle OpenForReading(const char* path)
{
    // A pipe or a device would make a read wait for input that may never come, and even
    // opening a pipe waits for a writer: open without waiting, then keep only a regular
    // file, in the blocking mode its reads expect.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        RecordError();
        return InvalidFile;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || fcntl(fd, F_SETFL, 0) != 0)
        RecordError();
    else if (!S_ISREG(info.st_mode))
        lastError = EINVAL;
    else
        return fd;
    close(fd);
    return InvalidFile;
}

FileHandle OpenForReadingShared(const char* path)
{
    // A POSIX system shares every open file; nothing to ask for.
    return OpenForReading(path);
}

namespace {

// Repeats a read call until `count` bytes are in, the file ends or an error other than
// an interruption occurs; `readSome(done)` reads into the buffer after `done` bytes.
template <typename ReadSome>
std::size_t ReadFully(std::size_t count, ReadSome readSome)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = readSome(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            RecordError();
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

std::size_t ReadBytes(FileHandle file, void* buffer, std::size_t count)
{
    return ReadFully(count, [&](std::size_t done) {
        return read(Descriptor(file), static_cast<char*>(buffer) + done, count - done);
    });
}

std::size_t ReadBytesAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset)
{
    return ReadFully(count, [&](std::size_t done) {
        return pread(Descriptor(file), static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
    });
}

bool SeekTo(FileHandle file, std::uint64_t offset)
{
    if (lseek(Descriptor(file), static_cast<off_t>(offset), SEEK_SET) < 0) {
        RecordError();
        return false;
    }
    return true;
}

bool SeekBy(FileHandle file, std::int64_t delta)
{
    if (lseek(Descriptor(file), static_cast<off_t>(delta), SEEK_CUR) < 0) {
        RecordError();
        return false;
    }
    return true;
}

std::uint64_t FileSize(FileHandle file)
{
    struct stat info {};
    if (fstat(Descriptor(file), &info) != 0) {
        RecordError();
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

void CloseFile(FileHandle file)
{
    if (file != InvalidFile)
        close(Descriptor(file));
}

bool ClosesMayWait()
{
    return CloseDelaySimulated();
}

bool CloseWrittenFile(FileHandle file)
{
    if (file == InvalidFile)
        return false;
    WaitAsAScannerWould(CloseDelayWantsSize() ? FileSize(file) : 0);
    // After an interrupted close the descriptor is gone all the same; trying again could
    // close one another thread has just been given.
    if (close(Descriptor(file)) != 0 && errno != EINTR) {
        RecordError();
        return false;
    }
    return true;
}

FileHandle CreateForWriting(const char* path)
{
    // Exclusive creation never writes through a file or link that stands under the name;
    // only when something does is it removed and the creation tried again, so the usual
    // case costs one call.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = open(path, flags, 0644);
    if (fd < 0 && errno == EEXIST) {
        unlink(path);
        fd = open(path, flags, 0644);
    }
    if (fd < 0)
        RecordError();
    return fd < 0 ? InvalidFile : fd;
}

bool WriteBytes(FileHandle file, const void* data, std::size_t count)
{
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = write(Descriptor(file), p, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            RecordError();
            return false;
        }
        p += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool RenameReplacing(const char* from, const char* to)
{
    if (std::rename(from, to) != 0) {
        RecordError();
        return false;
    }
    return true;
}

bool RemoveFile(const char* path)
{
    return unlink(path) == 0;
}

void* NativeTemporaryPath(const char* path)
{
    const std::size_t length = std::strlen(path);
    char* const copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr)
        std::memcpy(copy, path, length + 1);
    return copy;
}

void RemoveNativeTemporary(const void* native)
{
    unlink(static_cast<const char*>(native)); // async-signal-safe
}

void FreeNativeTemporaryPath(void* native)
{
    delete[] static_cast<char*>(native);
}

namespace {
thread_local sigset_t heldFrom;
}

void HoldInterruptions()
{
    sigset_t interruptions;
    sigemptyset(&interruptions);
    for (const int signalNumber : InterruptSignals)
        sigaddset(&interruptions, signalNumber);
    pthread_sigmask(SIG_BLOCK, &interruptions, &heldFrom);
}

void LetInterruptionsThrough()
{
    pthread_sigmask(SIG_SETMASK, &heldFrom, nullptr);
}

void PauseAMillisecond()
{
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr); // async-signal-safe
}

} // namespace Platform

namespace Platform {

FileProblem ProblemOf(std::uint32_t error, const char* path)
{
    switch (static_cast<int>(error)) {
    case EACCES:
    case EPERM:
    case EROFS:
        // Windows refuses a folder in the way as access denied: said alike on both.
        return path != nullptr && FolderExists(path) ? FileProblem::FolderInTheWay : FileProblem::AccessDenied;
    case EEXIST:
    case ENOTEMPTY:
        return path != nullptr && FolderExists(path) ? FileProblem::FolderInTheWay : FileProblem::Other;
    default: return ProblemOfErrno(static_cast<int>(error));
    }
}

} // namespace Platform
