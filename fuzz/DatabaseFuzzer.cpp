// One input is one name database file: header, unscrambling, the LZSS or Huffman decoder
// and the record stream are read as the linker loads its folder, and then names are
// looked up. Names become output file names, so every name handed out is checked to
// stay a plain file name.
#include "FuzzSupport.h"

#include "fixture/Fixture.h"
#include "foundation/ByteOrder.h"
#include "linker/NameLinker.h"

#include <cstdlib>
#include <cstring>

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
    }
    FreeNameLinker();
    return 0;
}
