// One input is one name database file: header, unscrambling, the LZSS or Huffman decoder
// and the record stream are read as the linker loads its folder, and then names are
// looked up. Names become output file names, so every name handed out is checked to
// stay a plain file name that means the same file on every system: UTF-8, no device name
// Windows reserves. The input's bytes are also read as a name saved in the Windows code
// page, which must come back from UTF-8 unchanged: no two names merge by encoding.
#include "FuzzSupport.h"

#include "fixture/Fixture.h"
#include "foundation/ByteOrder.h"
#include "foundation/FileNameRules.h"
#include "foundation/Utf8.h"
#include "linker/NameLinker.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr std::size_t HeaderBytes = 24;
constexpr std::size_t MaxLookups = 256;

void CheckFileName(const Pell::xStr& name, bool linked)
{
    const char* text = name.c_str();
    if (std::strlen(text) != name.Length())
        std::abort(); // a NUL inside would cut the path short
    for (unsigned i = 0; i < name.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr)
            std::abort();
    }
    if (linked && (name.Length() == 0 || std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0))
        std::abort();
    if (!IsValidUtf8(text) || IsReservedDeviceName(text))
        std::abort();
}

// The byte each character of the Windows code page came from.
const std::map<std::string, char>& Windows1252Bytes()
{
    static const std::map<std::string, char> bytes = [] {
        std::map<std::string, char> map;
        for (int b = 0; b < 256; ++b)
            map[Windows1252ToUtf8(std::string(1, static_cast<char>(b)))] = static_cast<char>(b);
        if (map.size() != 256)
            std::abort(); // two bytes that read as one character
        return map;
    }();
    return bytes;
}

void CheckReadAsWindows1252(const std::string& bytes)
{
    const std::string text = Windows1252ToUtf8(bytes);
    if (!IsValidUtf8(text))
        std::abort();
    std::string back;
    for (std::size_t at = 0; at < text.size();) {
        char32_t character;
        const std::size_t length = DecodeCharacter(text, at, character);
        const auto found = Windows1252Bytes().find(text.substr(at, length));
        if (found == Windows1252Bytes().end())
            std::abort();
        back += found->second;
        at += length;
    }
    if (back != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::PrepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::ClearScratchFolder();
    fixture::WriteFile(fuzzing::ScratchFolder() + "/names.pilk", fixture::Bytes(data, data + size));
    const bool loaded = LoadNameLinker(Pell::xStr(fuzzing::ScratchFolder().c_str()));

    // Keys read at every offset of the data part find the real records whenever the
    // stream is stored plain, and cost little to try otherwise.
    for (std::size_t i = HeaderBytes; i + 4 <= size && i < HeaderBytes + MaxLookups; ++i) {
        Pell::xStr name;
        const bool linked = AppendLinkedName(name, LoadLE32(data + i));
        if (linked && !loaded)
            std::abort();
        CheckFileName(name, linked);
        std::string stored;
        if (FindStoredName(LoadLE32(data + i), stored) != linked || (linked && !IsValidUtf8(stored)))
            std::abort();
    }
    CheckReadAsWindows1252(std::string(reinterpret_cast<const char*>(data), size < 512 ? size : 512));
    FreeNameLinker();
    return 0;
}
