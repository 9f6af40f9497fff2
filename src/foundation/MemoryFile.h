// An in-memory file: a byte buffer read front to back, the source the decompressing
// readers of Compressor.h pull their stream from.
#pragma once

#include <cstddef>

namespace Pell {

class xFile_Memory {
public:
    // Reads from `buffer`, `size` bytes long. The memory file does not own the buffer
    // until Clear(true) is called, which releases it with Mem_Free; `name` is only kept
    // for messages and may be empty.
    xFile_Memory(const char* name, unsigned char* buffer, std::size_t size);
    ~xFile_Memory() = default;
    xFile_Memory(const xFile_Memory&) = delete;
    xFile_Memory& operator=(const xFile_Memory&) = delete;

    // Copies the next min(n, Remaining()) bytes to `destination`; returns how many.
    std::size_t Read(void* destination, std::size_t n);
    // The next byte; false at the end of the buffer.
    bool ReadByte(unsigned char& byte)
    {
        if (position_ >= size_)
            return false;
        byte = buffer_[position_++];
        return true;
    }
    // Moves the read position to `offset`; false (and no move) when it lies past the end.
    bool Seek(std::size_t offset);

    std::size_t Size() const { return size_; }
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return size_ - position_; }
    const char* Name() const { return name_; }

    // Detaches from the buffer, releasing it with Mem_Free when `releaseBuffer` is true.
    // The file is empty afterwards.
    void Clear(bool releaseBuffer);

private:
    const char* name_;
    unsigned char* buffer_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace Pell
