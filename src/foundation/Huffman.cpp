// Huffman stream format (a canonical code with its code lengths stored up front):
//
//   offset 0, 4 bytes  decoded length L, unsigned little-endian
//   offset 4, 128 bytes the code length of each byte value 0..255, four bits each: byte k
//                      holds value 2k in its low nibble and 2k+1 in its high nibble;
//                      0 means the value does not occur, 1 to 15 is its code length
//   offset 132         L codes, packed from the most significant bit of each byte down;
//                      the last byte is padded with zero bits
//
//   Codes are canonical, as in deflate: ordered by (length, value), each code is the
//   previous one plus one, shifted left whenever the length grows. A lone value gets a
//   one-bit code, so every decoded byte costs at least one bit of input. A stream whose
//   lengths over-subscribe the code space, whose bits end before L values, or that holds
//   a bit pattern no value owns, is damaged.
#include "foundation/ByteOrder.h"
#include "foundation/Compressor.h"

#include <queue>
#include <utility>
#include <vector>

namespace {

constexpr unsigned SymbolCount = 256;
constexpr unsigned MaxCodeLength = 15;
constexpr std::size_t LengthTableBytes = SymbolCount / 2;
constexpr std::size_t PreambleBytes = 4 + LengthTableBytes;

struct CanonicalCode {
    unsigned countPerLength[MaxCodeLength + 1] = {};
    unsigned char symbolsInCodeOrder[SymbolCount] = {};
    unsigned symbolTotal = 0;
};

// False when the lengths over-subscribe the code space.
bool BuildCanonical(const unsigned char (&lengths)[SymbolCount], CanonicalCode& code)
{
    code = CanonicalCode{};
    for (unsigned s = 0; s < SymbolCount; ++s)
        ++code.countPerLength[lengths[s]];
    code.countPerLength[0] = 0;
    long left = 1;
    for (unsigned len = 1; len <= MaxCodeLength; ++len) {
        left = left * 2 - static_cast<long>(code.countPerLength[len]);
        if (left < 0)
            return false;
    }
    unsigned offsets[MaxCodeLength + 2] = {};
    for (unsigned len = 1; len <= MaxCodeLength; ++len)
        offsets[len + 1] = offsets[len] + code.countPerLength[len];
    for (unsigned s = 0; s < SymbolCount; ++s)
        if (lengths[s] != 0)
            code.symbolsInCodeOrder[offsets[lengths[s]]++] = static_cast<unsigned char>(s);
    code.symbolTotal = offsets[MaxCodeLength + 1];
    return true;
}

class HuffmanReader final : public xCompressor {
public:
    bool Attach(Pell::xFile_Memory* source, std::size_t offset, unsigned symbolBits) override
    {
        source_ = nullptr;
        unsigned char preamble[PreambleBytes];
        if (source == nullptr || symbolBits != 8 || !source->Seek(offset) ||
            source->Read(preamble, PreambleBytes) != PreambleBytes) {
            Fail();
            return false;
        }
        remaining_ = LoadLE32(preamble);
        unsigned char lengths[SymbolCount];
        for (unsigned k = 0; k < LengthTableBytes; ++k) {
            lengths[2 * k] = preamble[4 + k] & 0x0F;
            lengths[2 * k + 1] = preamble[4 + k] >> 4;
        }
        if (!BuildCanonical(lengths, code_) || (remaining_ > 0 && code_.symbolTotal == 0)) {
            Fail();
            return false;
        }
        bitBuffer_ = 0;
        bitsLeft_ = 0;
        source_ = source;
        return true;
    }

    std::size_t Read(void* destination, std::size_t n) override
    {
        unsigned char* out = static_cast<unsigned char*>(destination);
        std::size_t produced = 0;
        while (produced < n && remaining_ > 0 && source_ != nullptr && !Failed()) {
            unsigned char symbol;
            if (!DecodeSymbol(symbol)) {
                Fail();
                break;
            }
            out[produced++] = symbol;
            --remaining_;
        }
        return produced;
    }

    std::uint64_t MaxDecodedBytes(std::uint64_t encodedBytes) const override
    {
        return encodedBytes * 8;
    }

private:
    bool NextBit(unsigned& bit)
    {
        if (bitsLeft_ == 0) {
            unsigned char byte;
            if (!source_->ReadByte(byte))
                return false;
            bitBuffer_ = byte;
            bitsLeft_ = 8;
        }
        --bitsLeft_;
        bit = (bitBuffer_ >> bitsLeft_) & 1;
        return true;
    }

    bool DecodeSymbol(unsigned char& symbol)
    {
        unsigned codeValue = 0;
        unsigned first = 0;
        unsigned index = 0;
        for (unsigned len = 1; len <= MaxCodeLength; ++len) {
            unsigned bit;
            if (!NextBit(bit))
                return false;
            codeValue |= bit;
            const unsigned count = code_.countPerLength[len];
            if (codeValue - first < count) {
                symbol = code_.symbolsInCodeOrder[index + codeValue - first];
                return true;
            }
            index += count;
            first = (first + count) << 1;
            codeValue <<= 1;
        }
        return false;
    }

    Pell::xFile_Memory* source_ = nullptr;
    CanonicalCode code_;
    std::uint32_t remaining_ = 0;
    unsigned bitBuffer_ = 0;
    unsigned bitsLeft_ = 0;
};

// Code lengths from a Huffman tree over the frequencies. Should the tree grow deeper
// than MaxCodeLength, the frequencies are halved (keeping every used value at 1 or more)
// and the tree is built again; flatter counts always give a shallower tree.
void CodeLengths(std::uint64_t (&frequency)[SymbolCount], unsigned char (&lengths)[SymbolCount])
{
    for (;;) {
        for (unsigned char& l : lengths)
            l = 0;
        using Node = std::pair<std::uint64_t, unsigned>; // weight, node id
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        std::vector<unsigned> parent(2 * SymbolCount, 0);
        unsigned used = 0;
        for (unsigned s = 0; s < SymbolCount; ++s)
            if (frequency[s] != 0) {
                queue.push({frequency[s], s});
                ++used;
            }
        if (used == 0)
            return;
        if (used == 1) {
            lengths[queue.top().second] = 1;
            return;
        }
        unsigned next = SymbolCount;
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.second] = next;
            parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        const unsigned root = next - 1;
        unsigned deepest = 0;
        for (unsigned s = 0; s < SymbolCount; ++s) {
            if (frequency[s] == 0)
                continue;
            unsigned depth = 0;
            for (unsigned n = s; n != root; n = parent[n])
                ++depth;
            lengths[s] = static_cast<unsigned char>(depth > 255 ? 255 : depth);
            deepest = depth > deepest ? depth : deepest;
        }
        if (deepest <= MaxCodeLength)
            return;
        for (std::uint64_t& f : frequency)
            if (f != 0)
                f = (f + 1) / 2;
    }
}

} // namespace

xCompressor* xCompressor::AllocHuffman()
{
    return new HuffmanReader();
}

std::vector<unsigned char> EncodeHuffman(const unsigned char* input, std::size_t size)
{
    std::uint64_t frequency[SymbolCount] = {};
    for (std::size_t i = 0; i < size; ++i)
        ++frequency[input[i]];
    unsigned char lengths[SymbolCount];
    CodeLengths(frequency, lengths);

    unsigned codes[SymbolCount] = {};
    unsigned countPerLength[MaxCodeLength + 1] = {};
    for (unsigned char l : lengths)
        ++countPerLength[l];
    countPerLength[0] = 0;
    unsigned nextCode[MaxCodeLength + 2] = {};
    for (unsigned len = 1, c = 0; len <= MaxCodeLength; ++len) {
        c = (c + countPerLength[len - 1]) << 1;
        nextCode[len] = c;
    }
    for (unsigned s = 0; s < SymbolCount; ++s)
        if (lengths[s] != 0)
            codes[s] = nextCode[lengths[s]]++;

    std::vector<unsigned char> out(PreambleBytes, 0);
    StoreLE32(out.data(), static_cast<std::uint32_t>(size));
    for (unsigned k = 0; k < LengthTableBytes; ++k)
        out[4 + k] = static_cast<unsigned char>(lengths[2 * k] | (lengths[2 * k + 1] << 4));
    unsigned accumulator = 0;
    unsigned pending = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned len = lengths[input[i]];
        accumulator = (accumulator << len) | codes[input[i]];
        pending += len;
        while (pending >= 8) {
            pending -= 8;
            out.push_back(static_cast<unsigned char>(accumulator >> pending));
        }
        accumulator &= (1u << pending) - 1;
    }
    if (pending > 0)
        out.push_back(static_cast<unsigned char>(accumulator << (8 - pending)));
    return out;
}
