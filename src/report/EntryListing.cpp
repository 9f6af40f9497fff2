/*
 * Builds the EntryListing record for one entry from the decode stage's result, without writing
 * anything. Each entry falls into one of three cases. It is damaged when it is not decodable, or
 * decoded but not writable. It is passed over when it was not decoded, and then it keeps its
 * peeked format only if that format has a name. It is decoded when the full header supplies the
 * sides, kind and level count, and its file name comes from ComposeFileStem plus OutputExtension.
 */
#include "report/EntryListing.h"

#include "linker/NameLinker.h"
#include "output/OutputName.h"
#include "texture/DdsLayout.h"
#include "texture/FormatDescriptors.h"

namespace {

// A normal map is reported as normal whatever its flags; for every other format, the cube-map flag
// decides.
const char* KindOf(int format, std::uint8_t flags)
{
    if (format == FormatNormal)
        return "normal";
    return (flags & IwiFlagCubeMap) != 0 ? "cube" : "texture";
}

// The export refuses a decoded header it has no writer for, or whose sides are not
// positive, as not decodable.
bool Writable(const IwiHeader& header, const WriteSettings& settings)
{
    return FindFormatDescriptor(header.Format) != nullptr && header.Width > 0 && header.Height > 0 &&
           (header.Format != FormatNormal || settings.ExportNormals);
}

} // namespace

std::string LinkedNameOf(std::uint32_t key, const WriteSettings& settings)
{
    Pell::xStr name;
    // AppendLinkedName is consulted only when the linker is on; when it is off, or the key has no
    // name, the result is empty.
    if (!settings.UseNameLinker || !AppendLinkedName(name, key))
        return std::string();
    return name.c_str();
}

EntryListing DescribeEntry(const DecodedImage& image, const WriteSettings& settings, const OutputStems& stems)
{
    EntryListing listing;
    listing.Index = image.Index;
    listing.Key = image.Entry.NameKey;
    listing.Name = LinkedNameOf(listing.Key, settings);
    listing.Stored = image.Entry.Size;
    // The peeked size holds the width in its low 16 bits and the height in its high 16: 0x01000200
    // gives width 512 and height 256. A decoded entry replaces both from its header.
    listing.Width = static_cast<std::int16_t>(image.PeekedSize & 0xFFFF);
    listing.Height = static_cast<std::int16_t>(image.PeekedSize >> 16);
    listing.Kind = KindOf(image.PeekedFormat, image.PeekedFlags);

    // The sign check keeps a negative peeked format from indexing FormatNames.
    const bool named = image.PeekedFormat >= 0 && FormatNames[image.PeekedFormat] != nullptr;
    if (image.Outcome == DecodeOutcome::NotDecodable ||
        (image.Outcome == DecodeOutcome::Decoded && !Writable(image.Header, settings))) {
        listing.Format = EntryListing::DamagedFormat;
        return listing;
    }
    if (image.Outcome != DecodeOutcome::Decoded) {
        // Passed over: a normal map without -n keeps its format, anything else is unknown.
        listing.Format = named ? FormatNames[image.PeekedFormat] : EntryListing::UnknownFormat;
        listing.Levels = named ? 1 : 0;
        return listing;
    }

    const IwiHeader& header = image.Header;
    listing.Format = FormatNames[header.Format];
    listing.Width = header.Width;
    listing.Height = header.Height;
    listing.Kind = KindOf(header.Format, header.Flags);
    listing.Levels = FileLevelCount(header);
    bool linked = false;
    listing.File = ComposeFileStem(settings, stems, header.Format, listing.Key, linked).c_str();
    listing.File += OutputExtension(header.Format);
    return listing;
}
