/*
 * Reads a whole .dds file and checks its 128-byte header. It turns the header's sides and DXT code
 * into an IwiHeader, then passes the top level's bytes to BuildTexturePicture. DdsFilesIn supplies
 * the files to load, in a fixed sorted order.
 */
#include "DdsPicture.h"

#include "foundation/ByteOrder.h"
#include "ipak/IwiHeader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The DDS header's fields that matter here, as offsets into the file.
constexpr std::size_t HeaderBytes = 128;
// The offsets count from the start of the file, including its four-byte "DDS " tag.
constexpr std::size_t HeightAt = 12;
constexpr std::size_t WidthAt = 16;
constexpr std::size_t FourCCAt = 84;

} // namespace

bool LoadDdsPicture(const std::filesystem::path& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    // A file that fails to open reads as empty, which the size check below rejects.
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < HeaderBytes || std::memcmp(file.data(), "DDS ", 4) != 0)
        return false;
    const std::uint32_t height = LoadLE32(&file[HeightAt]), width = LoadLE32(&file[WidthAt]);
    // Sides are capped at 0x7FFF so that they fit the header's signed 16-bit fields.
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF)
        return false;
    IwiHeader header{};
    header.Height = static_cast<std::int16_t>(height);
    header.Width = static_cast<std::int16_t>(width);
    const unsigned char* fourCC = &file[FourCCAt];
    if (std::memcmp(fourCC, "DXT1", 4) == 0)
        header.Format = FormatDXT1;
    else if (std::memcmp(fourCC, "DXT3", 4) == 0)
        header.Format = FormatDXT3;
    else if (std::memcmp(fourCC, "DXT5", 4) == 0)
        header.Format = FormatDXT5;
    else
        return false;
    const std::uint64_t top = PictureSourceBytes(header);
    // Fails when the format yields no bytes, or when the file after its header is shorter than the
    // top level.
    if (top == 0 || top > file.size() - HeaderBytes)
        return false;
    // The picture is built from the level that ends `top` bytes after the header.
    return BuildTexturePicture(header, file.data() + HeaderBytes + top, top, false, picture);
}

std::vector<std::filesystem::path> DdsFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // The extension test is case-sensitive, so a file ending in .DDS is skipped. The iterator
    // throws if the folder cannot be opened.
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.path().extension() == ".dds")
            files.push_back(item.path());
    // Sorting makes the order the same on every system, whatever order the directory lists its
    // entries in.
    std::sort(files.begin(), files.end());
    return files;
}
