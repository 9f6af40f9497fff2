// The gallery's cards as data for the page's script: a JSON text that is safe inside a
// <script> element, so the page holds every texture while the document holds only the
// cards near the view. The records live in records.js beside the archive's index.html,
// where the archive's page and the run's page both load them from the disk.
#pragma once

#include "gallery/GalleryPage.h"

#include <string>
#include <string_view>
#include <vector>

// A JSON string of `text`: quotes, backslashes, control characters and also <, > and &
// as \u escapes, so it cannot end or comment out the element it sits in; a byte that is
// not part of a valid UTF-8 sequence becomes U+FFFD.
std::string ScriptSafeJsonString(std::string_view text);

// {"formats":[...],"cards":[...]}: `formats` the distinct formats in order, each card
//   [name, url, link, thumb, thumbWidth, thumbHeight, format, width, height, levels, key, flags,
//    fileBytes, pictureBytes]
// and, when the file could not be written, one more: [..., pictureBytes, reason];
// then, when any card has a StoredName, "stored":{"INDEX":name,...} of those cards.
// name: the file name as shown; url: its URL, 0 when the name is one already;
// link: 0 the file's URL, 1 the file's URL with ".png" for its extension, else a URL;
// thumb: 0 none, 1 "thumbs/" + the file's URL with ".png" for its extension, else a URL;
// format: index into `formats`; flags: 1 cube map, 2 normal map, 4 alpha removed, 8 not
// written (the reason comes last);
// fileBytes, pictureBytes: the sizes of the file and of its .png on the disk, 0 when unknown.
// With `live` (-view) the object also holds "live":true, "archives" (their names) and
// "archive" (each card's archive index, parallel to "cards"), and a card's thumb is the
// server's address of it.
// The short forms keep a page of 100,000 cards at a few megabytes; the script expands them.
std::string GalleryRecordsJson(const std::vector<GalleryCard>& cards, const std::vector<std::string>& formats,
                               const GalleryLive* live = nullptr);

// The distinct formats of the cards, in order: the page's format filter and the records'
// `formats`.
std::vector<std::string> GalleryFormats(const std::vector<GalleryCard>& cards);

// records.js: a script that sets window.galleryRecords to the records (the JSON text in a
// string given to JSON.parse), for <script src>, which a page opened from the disk may load
// where it may not fetch.
std::string GalleryRecordsScript(const std::vector<GalleryCard>& cards);
