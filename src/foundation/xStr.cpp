/*
 * Implements a growable byte string that keeps short texts in its inline buffer and moves to
 * memory from Mem_Alloc once a text outgrows it, with data_ pointing at whichever holds the text.
 * Construction, copying and the append operators all go through Append, which grows the storage
 * through ReAllocate. FreeData returns the object to the empty inline state. The path helpers cut
 * at the last byte the platform calls a separator.
 */
#include "foundation/xStr.h"

#include "foundation/Memory.h"
#include "platform/Platform.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

namespace Pell {

xStr::xStr() : data_(inline_), length_(0), capacity_(InlineRoom - 1)
{
    inline_[0] = '\0';
}

xStr::xStr(const char* text) : xStr()
{
    *this = text;
}

xStr::xStr(const xStr& other) : xStr()
{
    Append(other.data_, other.length_);
}

xStr& xStr::operator=(const xStr& other)
{
    // Skips self-assignment, because Truncate(0) would empty the source before Append copies it.
    if (this != &other) {
        Truncate(0);
        Append(other.data_, other.length_);
    }
    return *this;
}

xStr& xStr::operator=(const char* text)
{
    // The source may live inside this string; copy through the append path only when it
    // cannot be overwritten by the truncation first.
    if (text >= data_ && text <= data_ + length_) {
        // The temporary's constructor takes the non-aliased path, since `text` does not point into
        // the new object's storage; the xStr assignment then copies it back.
        const xStr copy(text);
        return *this = copy;
    }
    Truncate(0);
    return *this += text;
}

xStr::~xStr()
{
    FreeData();
}

void xStr::ReAllocate(unsigned capacity, bool keepText)
{
    // Never shrinks: a request that already fits only drops the text, when keepText is false, and
    // keeps the buffer.
    if (capacity <= capacity_) {
        if (!keepText)
            Truncate(0);
        return;
    }
    char* grown = static_cast<char*>(Mem_Alloc(static_cast<std::size_t>(capacity) + 1));
    if (grown == nullptr)
        throw std::bad_alloc();
    const unsigned kept = keepText ? length_ : 0;
    Pell_Memcpy(grown, data_, kept);
    grown[kept] = '\0';
    if (data_ != inline_)
        Mem_Free(data_);
    data_ = grown;
    length_ = kept;
    capacity_ = capacity;
}

void xStr::FreeData()
{
    if (data_ != inline_)
        Mem_Free(data_);
    data_ = inline_;
    capacity_ = InlineRoom - 1;
    length_ = 0;
    inline_[0] = '\0';
}

xStr& xStr::Append(const char* text, unsigned count)
{
    if (count == 0)
        return *this;
    const unsigned needed = length_ + count;
    if (needed > capacity_) {
        // Doubling keeps repeated appends to linear copying overall, and a larger single append
        // wins over doubling. For example, capacity 19, length 10 and 40 more bytes asks for 50.
        unsigned grown = capacity_ * 2;
        ReAllocate(grown > needed ? grown : needed, true);
    }
    std::memmove(data_ + length_, text, count);
    length_ = needed;
    data_[length_] = '\0';
    return *this;
}

xStr& xStr::operator+=(const char* text)
{
    return text ? Append(text, static_cast<unsigned>(std::strlen(text))) : *this;
}

xStr& xStr::operator+=(const xStr& other)
{
    return Append(other.data_, other.length_);
}

xStr& xStr::operator+=(char c)
{
    return Append(&c, 1);
}

xStr& xStr::AppendUnsigned(std::uint32_t value)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
    return Append(digits, static_cast<unsigned>(n));
}

void xStr::Truncate(unsigned length)
{
    if (length < length_) {
        length_ = length;
        data_[length_] = '\0';
    }
}

static int LastSeparator(const char* text, unsigned length)
{
    // Scans from the end, so the last separator wins; -1 means none.
    for (int i = static_cast<int>(length) - 1; i >= 0; --i)
        if (Platform::IsPathSeparator(text[i]))
            return i;
    return -1;
}

void xStr::StripPath()
{
    const int cut = LastSeparator(data_, length_);
    if (cut < 0)
        return;
    const unsigned start = static_cast<unsigned>(cut) + 1;
    // The +1 moves the terminator too. "a/b/c.txt" cuts at 3, starts at 4 and becomes "c.txt",
    // length 5.
    std::memmove(data_, data_ + start, length_ - start + 1);
    length_ -= start;
}

void xStr::StripFilename()
{
    const int cut = LastSeparator(data_, length_);
    Truncate(cut < 0 ? 0 : static_cast<unsigned>(cut));
}

void xStr::ExtractFileExtension(xStr& out) const
{
    out.Truncate(0);
    const int separator = LastSeparator(data_, length_);
    // Stops at the last separator, so a dot in a folder name is never taken. "dir.x/file" gives
    // "", "a.tar.gz" gives "gz", and a trailing dot gives "" because Append ignores a count of
    // zero.
    for (int i = static_cast<int>(length_) - 1; i > separator; --i) {
        if (data_[i] == '.') {
            out.Append(data_ + i + 1, length_ - static_cast<unsigned>(i) - 1);
            return;
        }
    }
}

int xStr::Cmp(const xStr& a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++p, ++q) {
        // Bytes are widened to unsigned char before tolower, and a null `b` compares as empty. It
        // returns at the first difference or when both texts end together.
        const int d = std::tolower(*p) - std::tolower(*q);
        if (d != 0 || *p == '\0')
            return d;
    }
}

} // namespace Pell
