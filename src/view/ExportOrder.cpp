/*
 * Turns the page's posted form fields into an ExportOrder. Fields outside the five names, and
 * missing or repeated fields, are refused first. The flags must read exactly "0" or "1", the
 * folder must pass FolderProblem, and the texture list is parsed, bounded, sorted and freed of
 * repeats. Each check returns the message the page shows; an empty result means the order is
 * filled.
 */
#include "view/ExportOrder.h"

#include "foundation/Utf8.h"

#include <algorithm>

namespace {

const char* const FieldNames[] = {"n", "png", "html", "o", "t"};

bool ReadFlag(const std::multimap<std::string, std::string>& fields, const char* name, bool& flag)
{
    // Called only after each field has been checked to occur once, so find always finds it.
    const std::string& text = fields.find(name)->second;
    flag = text == "1";
    // Any text other than "0" or "1", such as "true" or "", refuses the form.
    return text == "0" || text == "1";
}

bool ReadTextures(std::string_view text, std::size_t archiveCount, std::vector<ExportTexture>& textures)
{
    while (!text.empty()) {
        // Checked before each pair is read, so the 1001st pair is refused; repeats count towards
        // the limit, since they are removed only later.
        if (textures.size() == MaxExportTextures)
            return false;
        const std::size_t comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        const std::size_t colon = pair.find(':');
        ExportTexture texture;
        // "2:17" gives archive 2, key 17; "2:", ":17" and "2:17:3" all fail in ReadDecimal, and an
        // archive index not below archiveCount is refused.
        if (colon == std::string_view::npos || !ReadDecimal(pair.substr(0, colon), texture.Archive) ||
            !ReadDecimal(pair.substr(colon + 1), texture.Key) || texture.Archive >= archiveCount)
            return false;
        textures.push_back(texture);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        // A trailing comma ("1:2,") is refused here; an empty pair inside the list ("1:2,,3:4")
        // fails for lack of a colon.
        if (text.empty())
            return false;
    }
    // Sorting brings repeats together so unique can drop them: "1:5,0:9,1:5" becomes 0:9, 1:5.
    std::sort(textures.begin(), textures.end(), [](const ExportTexture& a, const ExportTexture& b) {
        return a.Archive != b.Archive ? a.Archive < b.Archive : a.Key < b.Key;
    });
    textures.erase(std::unique(textures.begin(), textures.end(),
                               [](const ExportTexture& a, const ExportTexture& b) {
                                   return a.Archive == b.Archive && a.Key == b.Key;
                               }),
                   textures.end());
    // An empty t lists nothing and is refused.
    return !textures.empty();
}

} // namespace

std::string FolderProblem(std::string_view folder)
{
    if (folder.size() > MaxFolderBytes)
        return "The output folder's path is longer than " + std::to_string(MaxFolderBytes) + " bytes.";
    if (!IsValidUtf8(std::string(folder)))
        return "The output folder's path is not valid UTF-8.";
    // Bytes 0 to 31 and 127, so a NUL held in the view is refused too.
    if (std::any_of(folder.begin(), folder.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return "The output folder's path holds a control character.";
    // An empty folder passes, meaning the default folder.
    if (!folder.empty() && folder.front() == '-')
        return "The output folder's path starts with \"-\", which the command line takes for an option.";
    return std::string();
}

std::string ReadExportOrder(const std::multimap<std::string, std::string>& fields, std::size_t archiveCount,
                            ExportOrder& order)
{
    // A multimap may hold a name several times; this loop refuses unknown names and the next
    // refuses missing or repeated ones.
    for (const auto& field : fields)
        if (std::find(std::begin(FieldNames), std::end(FieldNames), field.first) == std::end(FieldNames))
            return "Unknown field.";
    for (const char* name : FieldNames)
        if (fields.count(name) != 1)
            return std::string("The field ") + name + " must be given once.";
    if (!ReadFlag(fields, "n", order.Normals) || !ReadFlag(fields, "png", order.Pictures) ||
        !ReadFlag(fields, "html", order.Gallery))
        return "n, png and html are 0 or 1.";
    order.OutputFolder = fields.find("o")->second;
    const std::string problem = FolderProblem(order.OutputFolder);
    if (!problem.empty())
        return problem;
    if (!ReadTextures(fields.find("t")->second, archiveCount, order.Textures))
        return "t lists 1 to " + std::to_string(MaxExportTextures) + " textures as ARCHIVE:KEY, joined by commas.";
    return std::string();
}

bool ReadDecimal(std::string_view text, std::uint32_t& value)
{
    // More than 10 digits cannot be below 2^32. A 10-digit number can still be too large, which
    // the check after the loop catches: "4294967296" is refused. Leading zeros are accepted: "007"
    // reads as 7.
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        // At most 10 digits, so the 64-bit sum cannot overflow.
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > 0xFFFFFFFFu)
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}
