// The write stage's side of the gallery: a card and a thumbnail for every exported
// texture, and the page written from the cards once the run's outputs are done.
#pragma once

#include "texture/WriteStage.h"

// Starts the card of the texture about to be written (`baseName`: its output path
// without extension) and copies its thumbnail's level before the writers consume the
// levels. Returns the card's number.
std::int32_t OpenGalleryCard(WriteStage& stage, const DecodedImage& image, const Pell::xStr& baseName);
// Shows the card when the texture counts as exported, and queues its thumbnail.
void CloseGalleryCard(WriteStage& stage, std::int32_t card, bool exported);
// A card whose .png failed links to the exported file; one whose thumbnail failed has none.
void ForgetFailedPictures(WriteStage& stage, const PngStage& pictures);
// Writes index.html into the output folder; a page that cannot be written counts in
// WriteFailed. Sets GalleryPath when it was written.
void WriteGalleryPage(WriteStage& stage);
// The counts a gallery shows of a run's WriteCounts.
GalleryCounts GalleryCountsOf(const WriteCounts& counts, bool namesLinked);
// With several archives: writes index.html into `folder`, the output folder of the run,
// linking each archive's page (Folder relative to it, "/"-separated). Returns the page's
// path, empty when it could not be written.
Pell::xStr WriteGalleryTopPage(const Pell::xStr& folder, const std::vector<GalleryArchive>& archives);
