// The markup of the gallery: index.html, one page that shows every exported texture as a
// card with its thumbnail, and the page that links the galleries of several archives.
// Pure functions from records to text; the style and the script are inside the page, so
// it opens from the disk with no network. Every card is in the page as data, and the
// script puts into the document only those near the view, so the page opens as fast for
// 100,000 textures as for 100; the first cards are also in the markup, so it reads with
// scripts off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GalleryCard {
    std::string FileName;       // the exported file, relative to the output folder
    std::string LinkName;       // what the name links to: the .png when one was written
    std::string ThumbName;      // relative path of the thumbnail; empty when there is none
    std::string ThumbUrl;       // the thumbnail's address as is, in place of ThumbName (-view)
    std::uint32_t ThumbWidth = 0, ThumbHeight = 0;
    std::string Format;
    std::uint32_t Width = 0, Height = 0;
    std::uint32_t Levels = 0;
    std::uint32_t Key = 0;
    bool CubeMap = false;
    bool NormalMap = false;
    bool AlphaRemoved = false;
    std::uint64_t FileBytes = 0;    // the exported file's size on the disk; 0 when unknown
    std::uint64_t PictureBytes = 0; // its .png's, when LinkName is one; else 0
    std::string NotWritten;     // why the file could not be written; empty when it was
    // The name as the name database writes it ("terrain/rock_01"), which -only and the
    // page's search match too; empty when it is the file's own stem or there is none.
    std::string StoredName;
};

struct GalleryCounts {
    std::uint32_t Exported = 0;
    std::uint32_t Linked = 0;
    std::uint32_t WriteFailed = 0;
    std::uint32_t Undecodable = 0;
    bool NamesLinked = true; // false when the run did not use the name database
};

struct GalleryHeading {
    std::string ArchiveName; // the archive's file name
    std::string Options;     // the run's options as typed, e.g. "-n -html"
    GalleryCounts Counts;
    std::string RunPage;     // the page of the run's archives, relative to this one; empty when none
    std::string Selection;   // with -only: "N of M matched"; empty without
};

// One archive's gallery on the page of several archives.
struct GalleryArchive {
    std::string ArchiveName;
    std::string Folder; // the archive's output folder, relative to the top page
    GalleryCounts Counts;
};

// A page served by -view rather than written beside the files: the cards of several
// archives in one list, each card's thumbnail an address of the server.
struct GalleryLive {
    std::vector<std::string> Archives;       // the archives' names, in the run's order
    std::vector<std::uint32_t> CardArchives; // each card's archive, an index into Archives
};

// Text with &, <, >, " and ' replaced by character references, safe as element content
// and as a quoted attribute value. Every piece of data goes through it.
std::string EscapeHtml(std::string_view text);
// A relative path as a URL: every byte outside the unreserved set and "/" is
// percent-encoded, so "#", "?" and "%" in names stay part of the path.
std::string PathToUrl(std::string_view path);
// A file name as element content in which a line may break after "_", "." or "-" (a <wbr>
// there), so a long name wraps between its words rather than inside one; a character that
// shows nothing or reorders the text around it shows as a mark naming it ("U+202E").
std::string BreakableName(std::string_view name);
// 1234567 as "1,234,567".
std::string GroupedNumber(std::uint64_t number);

std::string GalleryPageText(const GalleryHeading& heading, const std::vector<GalleryCard>& cards,
                            const GalleryLive* live = nullptr);
std::string GalleryTopPageText(const std::vector<GalleryArchive>& archives);
