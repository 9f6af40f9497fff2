// Reads one name database file record by record. Open checks the whole header against
// the file's real size before it allocates, reads the data part with one read, removes
// the scrambling and sets up the decoder; Next then yields the records in file order.
#pragma once

#include "foundation/Compressor.h"
#include "foundation/MemoryFile.h"
#include "linker/PilkFormat.h"

#include <cstdint>
#include <optional>

namespace Pilk {

class PilkReader {
public:
    PilkReader() = default;
    ~PilkReader() { Close(); }
    PilkReader(const PilkReader&) = delete;
    PilkReader& operator=(const PilkReader&) = delete;

    // Error::None when the file is ready to be read.
    Error Open(const char* path);
    const LinkerFileHeader& Header() const { return header_; }

    // The next record; `name` receives `length` bytes (0 to 255) and a terminator.
    // False once RecordCount records have been read, or on damage (LastError() tells).
    bool Next(std::uint32_t& key, char (&name)[MaxNameLength + 1], unsigned& length);
    Error LastError() const { return error_; }

    void Close();

private:
    bool ReadStream(void* destination, std::size_t n);

    LinkerFileHeader header_;
    std::optional<Pell::xFile_Memory> data_;
    xCompressor* decoder_ = nullptr;
    std::int32_t recordsRead_ = 0;
    Error error_ = Error::None;
};

} // namespace Pilk
