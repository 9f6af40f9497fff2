// LZSS stream format (the classic 4 KiB ring-buffer design):
//
//   The decoder keeps a ring of 4096 bytes, all zero at the start, and writes every
//   byte it outputs into the ring at position r, which starts at 4078 (4096 - 18) and
//   wraps. The stream is a sequence of groups: one flag byte, then up to eight tokens,
//   one per flag bit, taken from the least significant bit up.
//     bit 1: a literal; one byte that is output as it stands.
//     bit 0: a reference; two bytes b0 b1. Ring position i = b0 | (b1 & 0xF0) << 4,
//            length = (b1 & 0x0F) + 3 (3 to 18). The bytes at ring positions i, i+1, ...
//            are output one at a time (and written to the ring as they go, so a
//            reference may overlap what it produces).
//   The stream ends where the input ends; the unused flag bits of the last group are
//   zero. A reference cut off after its first byte is a damaged stream.
#include "foundation/Compressor.h"

#include <vector>

namespace {

constexpr unsigned RingSize = 4096;
constexpr unsigned RingMask = RingSize - 1;
constexpr unsigned MaxMatch = 18;
constexpr unsigned MinMatch = 3;
constexpr unsigned RingStart = RingSize - MaxMatch;

class LzssReader final : public xCompressor {
public:
    bool Attach(Pell::xFile_Memory* source, std::size_t offset, unsigned symbolBits) override
    {
        source_ = nullptr;
        if (source == nullptr || symbolBits != 8 || !source->Seek(offset)) {
            Fail();
            return false;
        }
        source_ = source;
        for (unsigned char& b : ring_)
            b = 0;
        r_ = RingStart;
        flags_ = 0;
        copyRemaining_ = 0;
        ended_ = false;
        return true;
    }

    std::size_t Read(void* destination, std::size_t n) override
    {
        unsigned char* out = static_cast<unsigned char*>(destination);
        std::size_t produced = 0;
        while (produced < n && source_ != nullptr && !ended_ && !Failed()) {
            unsigned char c;
            if (copyRemaining_ > 0) {
                c = ring_[copyFrom_++ & RingMask];
                --copyRemaining_;
            } else if (!NextToken(c)) {
                continue;
            }
            ring_[r_++ & RingMask] = c;
            out[produced++] = c;
        }
        return produced;
    }

    std::uint64_t MaxDecodedBytes(std::uint64_t encodedBytes) const override
    {
        // A whole group is 17 bytes at most and yields 8 x 18 bytes at most.
        return (encodedBytes / 17 + 1) * 8 * MaxMatch;
    }

private:
    // Reads the next token. True with the byte in `literal` for a literal; false for a
    // reference (which sets up the copy), at the end of the stream, or on damage.
    bool NextToken(unsigned char& literal)
    {
        flags_ >>= 1;
        if ((flags_ & 0x100) == 0) {
            unsigned char flagByte;
            if (!source_->ReadByte(flagByte))
                return End();
            flags_ = 0xFF00u | flagByte;
        }
        unsigned char b0;
        if (!source_->ReadByte(b0))
            return End();
        if (flags_ & 1) {
            literal = b0;
            return true;
        }
        unsigned char b1;
        if (!source_->ReadByte(b1)) {
            Fail();
            return false;
        }
        copyFrom_ = b0 | (static_cast<unsigned>(b1 & 0xF0) << 4);
        copyRemaining_ = (b1 & 0x0F) + MinMatch;
        return false;
    }

    bool End()
    {
        ended_ = true;
        return false;
    }

    Pell::xFile_Memory* source_ = nullptr;
    unsigned char ring_[RingSize];
    unsigned r_ = RingStart;
    unsigned flags_ = 0;
    unsigned copyFrom_ = 0;
    unsigned copyRemaining_ = 0;
    bool ended_ = false;
};

// Greedy longest match over hash chains of three-byte prefixes; matches reach back at
// most RingSize - 1 bytes so the source is still in the decoder's ring when it is read.
class LzssMatcher {
public:
    LzssMatcher(const unsigned char* input, std::size_t size)
        : input_(input), size_(size), head_(HashSize, NoPosition), previous_(RingSize, NoPosition)
    {
    }

    // Longest match for position p among earlier positions; its length (0 when
    // shorter than MinMatch) and source position.
    unsigned Find(std::size_t p, std::size_t& from) const
    {
        if (size_ - p < MinMatch)
            return 0;
        const std::size_t longestPossible = size_ - p < MaxMatch ? size_ - p : MaxMatch;
        unsigned best = 0;
        std::size_t candidate = head_[Hash(p)];
        for (int tries = 0; candidate != NoPosition && tries < MaxChain; ++tries) {
            if (candidate >= p || p - candidate >= RingSize)
                break;
            unsigned length = 0;
            while (length < longestPossible && input_[candidate + length] == input_[p + length])
                ++length;
            if (length > best) {
                best = length;
                from = candidate;
                if (length == longestPossible)
                    break;
            }
            const std::size_t next = previous_[candidate & RingMask];
            if (next == NoPosition || next >= candidate)
                break;
            candidate = next;
        }
        return best >= MinMatch ? best : 0;
    }

    void Insert(std::size_t p)
    {
        if (size_ - p < MinMatch)
            return;
        const unsigned h = Hash(p);
        previous_[p & RingMask] = head_[h];
        head_[h] = p;
    }

private:
    static constexpr std::size_t NoPosition = static_cast<std::size_t>(-1);
    static constexpr unsigned HashSize = 1u << 14;
    static constexpr int MaxChain = 512;

    unsigned Hash(std::size_t p) const
    {
        const unsigned v = input_[p] | (input_[p + 1] << 8) | (input_[p + 2] << 16);
        return (v * 2654435761u) >> (32 - 14);
    }

    const unsigned char* input_;
    std::size_t size_;
    std::vector<std::size_t> head_;
    std::vector<std::size_t> previous_;
};

} // namespace

xCompressor* xCompressor::AllocLZSS()
{
    return new LzssReader();
}

std::vector<unsigned char> EncodeLZSS(const unsigned char* input, std::size_t size)
{
    std::vector<unsigned char> out;
    out.reserve(size + size / 8 + 1);
    LzssMatcher matcher(input, size);
    std::size_t flagAt = 0;
    unsigned bit = 8;
    std::size_t p = 0;
    while (p < size) {
        if (bit == 8) {
            flagAt = out.size();
            out.push_back(0);
            bit = 0;
        }
        std::size_t from = 0;
        const unsigned length = matcher.Find(p, from);
        if (length == 0) {
            out[flagAt] |= static_cast<unsigned char>(1u << bit);
            out.push_back(input[p]);
            matcher.Insert(p);
            ++p;
        } else {
            const unsigned position = static_cast<unsigned>((RingStart + from) & RingMask);
            out.push_back(static_cast<unsigned char>(position & 0xFF));
            out.push_back(static_cast<unsigned char>(((position >> 4) & 0xF0) | (length - MinMatch)));
            for (unsigned k = 0; k < length; ++k)
                matcher.Insert(p + k);
            p += length;
        }
        ++bit;
    }
    return out;
}
