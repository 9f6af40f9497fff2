// The utility library's decompressing readers, and the encoders that make their streams.
//
// A reader is attached to an xFile_Memory that holds a compressed stream and hands out
// the decoded bytes n at a time, decoding only as far as asked:
//
//     xCompressor* reader = xCompressor::AllocLZSS();
//     if (reader->Attach(&memoryFile, 0, 8))
//         got = reader->Read(buffer, n);
//     delete reader;
//
// Streams come from untrusted files. A reader never reads or writes outside its buffers
// and every Read ends after at most n bytes, whatever the stream holds. A stream that
// cannot be decoded makes Read return short and Failed() true; a stream that simply ends
// makes Read return short with Failed() false. The two stream formats are documented
// where they are implemented (Lzss.cpp, Huffman.cpp).
#pragma once

#include "foundation/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class xCompressor {
public:
    static xCompressor* AllocLZSS();
    static xCompressor* AllocHuffman();

    virtual ~xCompressor() = default;
    xCompressor(const xCompressor&) = delete;
    xCompressor& operator=(const xCompressor&) = delete;

    // Starts decoding the stream that begins `offset` bytes into `source`. `symbolBits`
    // is the width of a decoded symbol; both coders decode bytes and accept only 8.
    // False when the offset lies past the end, the width is not 8, or the stream's
    // preamble is unusable (Failed() is then true). The memory file must outlive the
    // reader; the reader moves its read position.
    virtual bool Attach(Pell::xFile_Memory* source, std::size_t offset, unsigned symbolBits) = 0;
    // Decodes up to n bytes into `destination`; returns how many were produced.
    virtual std::size_t Read(void* destination, std::size_t n) = 0;
    bool Failed() const { return failed_; }

    // The most bytes a stream of `encodedBytes` can decode to; lets a caller refuse a
    // claim of more content than the stream could possibly hold before allocating for it.
    virtual std::uint64_t MaxDecodedBytes(std::uint64_t encodedBytes) const = 0;

    // Heap blocks of the library come from Mem_Alloc.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

protected:
    xCompressor() = default;
    void Fail() { failed_ = true; }

private:
    bool failed_ = false;
};

// Encoders for the two stream formats; each output decodes back to `input` exactly.
// The Huffman stream records its decoded length in 32 bits, so its input is at most
// 4 GiB - 1 bytes.
std::vector<unsigned char> EncodeLZSS(const unsigned char* input, std::size_t size);
std::vector<unsigned char> EncodeHuffman(const unsigned char* input, std::size_t size);
