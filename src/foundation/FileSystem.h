// Files as the tool uses them: whole-file reads of small inputs, folder listings, and
// output files that appear under their final name only once complete.
#pragma once

#include "foundation/xStr.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Pell {

// The longest file name (one part of a path) written, in bytes of UTF-8: what every
// system the tool runs on allows.
constexpr std::size_t MaxFileNameBytes = 255;
class ClosePool;

// An output file written under a temporary name in its destination folder and renamed
// over the final name by Commit. Until then, and after any failure, nothing exists under
// the final name: an interrupted or failed run never leaves a truncated file that a later
// run could mistake for a finished one.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // A file written whole moves to the thread that closes it.
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;

    // `writer`, when not 0, is put in the temporary name: two writers that may write the
    // same final name at once each give their own, so neither touches the other's file.
    bool Create(const char* finalPath, std::uint64_t writer = 0);
    // False once any write has failed; later writes are then skipped.
    bool Write(const void* data, std::size_t count);
    // Closes and renames into place; false (and no file) when anything failed.
    bool Commit();
    // Closes and removes the temporary file, if any.
    void Abandon();
    // After Create, Write or Commit failed: why, in the words every system shares.
    const char* FailureReason() const { return Platform::DescribeProblem(problem_); }

    bool IsOpen() const { return file_ != Platform::InvalidFile; }
    bool WriteFailed() const { return failed_; }
    const std::string& FinalPath() const { return finalPath_; }

    // The temporary name used for `finalPath`: hidden, and not ending in the final
    // extension, so folder counts and existence tests never take it for an output. It is
    // never longer than MaxFileNameBytes when the final name is not.
    static std::string TemporaryPathFor(const char* finalPath, std::uint64_t writer = 0);

private:
    friend class ClosePool;
    void NoteFailure(const std::string& path);
    void Closed();

    Platform::FileHandle file_ = Platform::InvalidFile;
    bool failed_ = false;
    Platform::FileProblem problem_ = Platform::FileProblem::Other;
    int interruptTicket_ = -1;   // the temporary is removed if the run is interrupted
    ClosePool* pool_ = nullptr;  // the pool that counts this file among those in hand
    std::string poolKey_;        // the final path as the system compares names, for pool_
    std::string finalPath_;
    std::string temporaryPath_;
};

// A folder listing by extension, in byte-wise name order.
struct FileListing {
    xStr Folder;
    std::vector<std::string> Names;
    int Count() const { return static_cast<int>(Names.size()); }
};

// Reads a whole file into `bytes`; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes, std::size_t limit);

} // namespace Pell

namespace xLib {

class FileSystem {
public:
    // Files in `folder` whose names end in `extension` (letter case ignored). Always
    // returns a listing, empty when the folder cannot be read.
    Pell::FileListing ListFiles(const char* folder, const char* extension) const;
};

extern FileSystem fileSystem;

} // namespace xLib
