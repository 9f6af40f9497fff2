// What every gallery page carries inside itself besides its markup: the style, and the
// script that shows the cards of the page's records (see GalleryRecords.h). Each is a file
// of src/gallery/web, built into the executable as it stands (cmake/EmbedText.cmake). The
// page puts the scripts, in this order, into one function after the fold table
// (GalleryFoldTable.h) as `FoldTable`: they share its scope.
#pragma once

// The style sheet, for a <style> element.
extern const char* const GalleryStyle;
// fold(), wildcardMatch(), searchWords(), matchesAll(): searching as -only matches.
extern const char* const GallerySearchScript;
// appendName(), visibleName(), element(): names shown as they are, marks for what shows nothing.
extern const char* const GalleryNamesScript;
// The viewer of one texture: showInViewer(), openViewer(), closeViewer(), viewerKey().
extern const char* const GalleryViewerScript;
// The viewer's pixels under -view: drawLive(), paintLive(), the value under the pointer and
// the histogram, from the stored values the server sends.
extern const char* const GalleryPixelsScript;
// What a page served by -view adds (records with "live"): recordArchive(), pixelsUrl(),
// the filter by archive and the archive in the address. Nothing on a page of -html.
extern const char* const GalleryLiveScript;
// Export from a page served by -view: each card's selection box, the selection's tools and
// the dialog that shows the export's command line and runs it. Nothing on a page of -html.
extern const char* const GalleryExportScript;
// Reads the records from the element with id "records", replaces the cards written into
// the page (the first few, for a browser without scripts) with those near the view, and
// searches, sorts and filters over every record; starts the page.
extern const char* const GalleryListScript;
// The run's page: loads every archive's records.js (the folder in each item's
// data-folder), shows a few thumbnails of each, and searches them all at once.
extern const char* const GalleryRunScript;
