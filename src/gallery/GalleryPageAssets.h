// What every gallery page carries inside itself besides its markup: the style, and the
// script that shows the cards of the page's records (see GalleryRecords.h).
#pragma once

// A <style> element.
extern const char* const GalleryStyle;
// A <script> element: reads the records from the element with id "records", replaces the
// cards written into the page (the first few, for a browser without scripts) with those
// near the view, and searches and filters over every record.
extern const char* const GalleryScript;
