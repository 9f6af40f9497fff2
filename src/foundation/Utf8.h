// UTF-8 as the tool reads it from names and patterns, and the one other encoding name
// lists arrive in: the Western Windows code page (1252).
#pragma once

#include <cstddef>
#include <string>

// A character that is no valid UTF-8: each byte of it stands alone, with a value that no
// Unicode character has, so it equals only the same byte.
constexpr char32_t StrayByteBase = 0x110000;

// Reads the character that starts at `at` (which must be inside `text`) into `character`
// and returns its byte count. Overlong forms, surrogates, values past U+10FFFF and cut
// sequences are not characters: their first byte comes back alone, as StrayByteBase + byte.
std::size_t DecodeCharacter(const std::string& text, std::size_t at, char32_t& character);

// The longest start of `text` of at most `bytes` bytes that ends between two characters
// (a byte that is no UTF-8 counts as one).
std::string CutUtf8(const std::string& text, std::size_t bytes);

// True when every byte of `text` belongs to a well-formed UTF-8 character.
bool IsValidUtf8(const std::string& text);

// The text read as Windows-1252, in UTF-8. The five bytes that code page leaves undefined
// become the C1 controls of the same value, as Windows itself maps them.
std::string Windows1252ToUtf8(const std::string& text);

// Appends `character` (a Unicode scalar value) in UTF-8.
void AppendUtf8(std::string& text, char32_t character);
