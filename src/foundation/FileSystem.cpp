#include "foundation/FileSystem.h"

#include "foundation/ClosePool.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace Pell {

std::string OutputFile::TemporaryPathFor(const char* finalPath, std::uint64_t writer)
{
    const std::string path(finalPath);
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (Platform::IsPathSeparator(path[i]))
            nameStart = i + 1;
    const std::string tag = writer == 0 ? std::string() : "." + std::to_string(writer);
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + tag + ".partial";
}

OutputFile::OutputFile(OutputFile&& other) noexcept
{
    *this = std::move(other);
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this != &other) {
        Abandon();
        file_ = std::exchange(other.file_, Platform::InvalidFile);
        failed_ = other.failed_;
        failedStep_ = other.failedStep_;
        failedError_ = other.failedError_;
        interruptTicket_ = std::exchange(other.interruptTicket_, -1);
        pool_ = std::exchange(other.pool_, nullptr);
        poolKey_ = std::move(other.poolKey_);
        finalPath_ = std::move(other.finalPath_);
        temporaryPath_ = std::move(other.temporaryPath_);
    }
    return *this;
}

bool OutputFile::Create(const char* finalPath, std::uint64_t writer)
{
    Abandon();
    finalPath_ = finalPath;
    temporaryPath_ = TemporaryPathFor(finalPath, writer);
    failed_ = false;
    failedStep_ = nullptr;
    // Whatever an earlier, interrupted run left under the temporary name is replaced, not
    // written through: a link left there must not lead to the file behind it.
    file_ = Platform::CreateTemporaryForWriting(temporaryPath_.c_str(), interruptTicket_);
    if (file_ == Platform::InvalidFile) {
        failedStep_ = "could not be created";
        failedError_ = Platform::LastError();
        return false;
    }
    return true;
}

bool OutputFile::Write(const void* data, std::size_t count)
{
    if (file_ == Platform::InvalidFile || failed_)
        return false;
    if (!Platform::WriteBytes(file_, data, count)) {
        failed_ = true;
        failedStep_ = "could not be written";
        failedError_ = Platform::LastError();
    }
    return !failed_;
}

bool OutputFile::Commit()
{
    if (file_ == Platform::InvalidFile)
        return false;
    const bool closed = Platform::CloseWrittenFile(file_);
    file_ = Platform::InvalidFile;
    if (!failed_ && !closed) {
        failedStep_ = "could not be closed";
        failedError_ = Platform::LastError();
    } else if (!failed_ && !Platform::RenameReplacing(temporaryPath_.c_str(), finalPath_.c_str())) {
        failedStep_ = "could not be renamed into place";
        failedError_ = Platform::LastError();
    } else if (!failed_) {
        Closed();
        return true;
    }
    failed_ = true;
    Platform::RemoveFile(temporaryPath_.c_str());
    Closed();
    return false;
}

void OutputFile::Abandon()
{
    if (file_ == Platform::InvalidFile)
        return;
    Platform::CloseFile(file_);
    file_ = Platform::InvalidFile;
    Platform::RemoveFile(temporaryPath_.c_str());
    Closed();
}

void OutputFile::Closed()
{
    Platform::ForgetOnInterrupt(std::exchange(interruptTicket_, -1));
    if (ClosePool* const pool = std::exchange(pool_, nullptr))
        pool->Released(poolKey_);
}

std::string OutputFile::FailureReason() const
{
    if (failedStep_ == nullptr)
        return std::string();
    return std::string(failedStep_) + " (error " + std::to_string(failedError_) + ")";
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes, std::size_t limit)
{
    bytes.clear();
    const Platform::FileHandle file = Platform::OpenForReading(path);
    if (file == Platform::InvalidFile)
        return false;
    const std::uint64_t size = Platform::FileSize(file);
    bool ok = size <= limit;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = Platform::ReadBytes(file, bytes.data(), bytes.size()) == bytes.size();
    }
    Platform::CloseFile(file);
    return ok;
}

} // namespace Pell

namespace xLib {

FileSystem fileSystem;

static bool EndsWithIgnoringCase(const std::string& name, const char* suffix, std::size_t suffixLength)
{
    if (name.size() <= suffixLength)
        return false;
    const char* tail = name.c_str() + name.size() - suffixLength;
    for (std::size_t i = 0; i < suffixLength; ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

Pell::FileListing FileSystem::ListFiles(const char* folder, const char* extension) const
{
    Pell::FileListing listing;
    std::vector<std::string> names;
    if (!Platform::ListFolder(folder, names))
        return listing;
    listing.Folder = folder;
    const std::size_t extLength = std::strlen(extension);
    for (const std::string& name : names)
        if (EndsWithIgnoringCase(name, extension, extLength))
            listing.Names.push_back(name);
    return listing;
}

} // namespace xLib
