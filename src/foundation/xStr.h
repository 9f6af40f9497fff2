// The utility library's string: a byte string with inline room for short texts, plus the
// path helpers the tool needs. Texts are bytes; no encoding is assumed.
#pragma once

#include <cstdint>

namespace Pell {

class xStr {
public:
    static constexpr unsigned InlineRoom = 20; // characters including the terminator

    xStr();
    xStr(const char* text);
    xStr(const xStr& other);
    xStr& operator=(const xStr& other);
    xStr& operator=(const char* text);
    ~xStr();

    unsigned Length() const { return length_; }
    unsigned Capacity() const { return capacity_; }
    const char* c_str() const { return data_; }
    bool IsEmpty() const { return length_ == 0; }
    char Last() const { return length_ ? data_[length_ - 1] : '\0'; }

    // Grows the storage to hold `capacity` characters plus the terminator; never shrinks.
    void ReAllocate(unsigned capacity, bool keepText);
    // Returns to the empty inline state, releasing any heap storage.
    void FreeData();

    xStr& Append(const char* text, unsigned count);
    xStr& operator+=(const char* text);
    xStr& operator+=(const xStr& other);
    xStr& operator+=(char c);
    xStr& AppendUnsigned(std::uint32_t value);
    void Truncate(unsigned length);

    // In place: keeps only the last path component.
    void StripPath();
    // In place: keeps the folder part, without a trailing separator ("" when there is none).
    void StripFilename();
    // The extension of the last component, without its dot; empty when there is none.
    void ExtractFileExtension(xStr& out) const;

    // 0 when equal ignoring ASCII letter case, like the platform's file names on the
    // system this tool was first made for.
    static int Cmp(const xStr& a, const char* b);

private:
    char* data_;
    unsigned length_;
    unsigned capacity_; // characters that fit, terminator excluded
    char inline_[InlineRoom];
};

} // namespace Pell
