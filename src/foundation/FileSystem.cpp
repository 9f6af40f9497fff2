/*
 * OutputFile writes under a temporary name beside its final path and renames it over the final
 * name on Commit. Abandon closes the file and deletes the temporary. Either way Closed drops the
 * interrupt ticket and, for a file made by ClosePool, the pool's record of it. The order of calls
 * is Create, any number of Write calls, then one Commit or Abandon. ReadWholeFile loads a file up
 * to a size limit, and xLib::FileSystem lists a folder's names that end in an extension.
 */
#include "foundation/FileSystem.h"

#include "foundation/Utf8.h"
#include "foundation/ClosePool.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace Pell {

namespace {

// With the leading '.', "a.txt" becomes ".a.txt.partial", and writer 3 makes it
// ".a.txt.3.partial".
constexpr const char* TemporaryEnd = ".partial";

// FNV-1a: enough to keep the temporaries of two long names cut alike apart.
std::uint64_t Digest(const std::string& text)
{
    // The FNV-1a 64-bit offset basis and prime: each byte is XORed in, then the hash is
    // multiplied, wrapping modulo 2^64.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

std::string OutputFile::TemporaryPathFor(const char* finalPath, std::uint64_t writer)
{
    const std::string path(finalPath);
    // The rule that joined the final path, so "Z:" + "n" is "Z:" + ".n….partial".
    const std::size_t nameStart = Platform::LastNameStart(path);
    const std::string name = path.substr(nameStart);
    // A nonzero writer adds its number, keeping two files of one final name apart.
    const std::string tag = writer == 0 ? std::string() : "." + std::to_string(writer);
    std::string temporary = "." + name + tag + TemporaryEnd;
    if (temporary.size() > MaxFileNameBytes) {
        // A name near the longest: cut, with a digest of the whole name in place of the
        // rest, so the temporary fits wherever the final name does.
        static const char Hex[] = "0123456789abcdef";
        std::string digest = "~";
        const std::uint64_t hash = Digest(name);
        // Sixteen nibbles, most significant first.
        for (int shift = 60; shift >= 0; shift -= 4)
            digest += Hex[(hash >> shift) & 15];
        // The digest is "~" and 16 hex digits, 17 bytes, and ".partial" is 8. With the leading
        // '.', the parts sum to MaxFileNameBytes when CutUtf8 keeps room bytes.
        const std::size_t room = MaxFileNameBytes - 1 - digest.size() - tag.size() - std::strlen(TemporaryEnd);
        temporary = "." + CutUtf8(name, room) + digest + tag + TemporaryEnd;
    }
    return path.substr(0, nameStart) + temporary;
}

void OutputFile::NoteFailure(const std::string& path)
{
    problem_ = Platform::ProblemOf(Platform::LastError(), path.c_str());
}

OutputFile::OutputFile(OutputFile&& other) noexcept
{
    *this = std::move(other);
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this != &other) {
        // A file this object still holds is closed and its temporary removed before the other's
        // state is taken. The source is left with InvalidFile, ticket -1 and no pool, so its own
        // Abandon does nothing.
        Abandon();
        file_ = std::exchange(other.file_, Platform::InvalidFile);
        failed_ = other.failed_;
        problem_ = other.problem_;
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
    problem_ = Platform::FileProblem::Other;
    // Whatever an earlier, interrupted run left under the temporary name is replaced, not
    // written through: a link left there must not lead to the file behind it.
    file_ = Platform::CreateTemporaryForWriting(temporaryPath_.c_str(), interruptTicket_);
    // file_ stays invalid, so later Write and Commit calls return false.
    if (file_ == Platform::InvalidFile) {
        NoteFailure(temporaryPath_);
        return false;
    }
    return true;
}

bool OutputFile::Write(const void* data, std::size_t count)
{
    // After one failed write every later one is refused; failed_ is cleared only by Create.
    if (file_ == Platform::InvalidFile || failed_)
        return false;
    if (!Platform::WriteBytes(file_, data, count)) {
        failed_ = true;
        NoteFailure(temporaryPath_);
    }
    return !failed_;
}

bool OutputFile::Commit()
{
    if (file_ == Platform::InvalidFile)
        return false;
    // Closed first, even after a failed write, so the handle is released before the temporary is
    // removed.
    const bool closed = Platform::CloseWrittenFile(file_);
    file_ = Platform::InvalidFile;
    // A close failure is blamed on the temporary path and a rename failure on the final path. A
    // failed write keeps the problem_ it noted earlier.
    if (!failed_ && !closed) {
        NoteFailure(temporaryPath_);
    } else if (!failed_ && !Platform::RenameReplacing(temporaryPath_.c_str(), finalPath_.c_str())) {
        NoteFailure(finalPath_);
    } else if (!failed_) {
        Closed();
        return true;
    }
    failed_ = true;
    Platform::RemoveFile(temporaryPath_.c_str());
    // A failed file still runs Closed, so it frees its place in the pool.
    Closed();
    return false;
}

void OutputFile::Abandon()
{
    // With nothing open this does nothing, so a repeated call or an unused file is harmless.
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
    // pool_ is reset on the way, so Released runs at most once per file.
    if (ClosePool* const pool = std::exchange(pool_, nullptr))
        pool->Released(poolKey_);
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes, std::size_t limit)
{
    bytes.clear();
    const Platform::FileHandle file = Platform::OpenForReading(path);
    if (file == Platform::InvalidFile)
        return false;
    const std::uint64_t size = Platform::FileSize(file);
    // A file over the limit gives false with bytes empty; a short read gives false with bytes
    // already resized.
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
    // The name must be longer than the suffix: ".pak" alone does not match ".pak", "a.pak" does.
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
    // When the folder cannot be listed, the listing comes back with no names and an empty Folder.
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
