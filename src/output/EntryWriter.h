// What files an entry becomes, and writing them: its .dds or .tga, the .png beside it,
// and the record its listeners receive.
#pragma once

#include "ipak/DecodedImage.h"

struct WriteStage;

// What the writers did with an entry. Its outcome is settled only once its main file is
// in place or has failed (the write stage's concern).
struct EntryWritten {
    // Written, or skipped because update mode is off and its file exists with the size it
    // would be written with, as far as the writers know: a main file still in hand may fail.
    bool Exported = false;
    bool MainInHand = false; // its .dds or .tga was handed to the close pool
    bool Told = false;       // the listeners heard of it (TextureTaken)
};

// Writes a decoded image. On !Exported the stage's WriteFailed or Undecodable count says
// why, and no partial file is left under the output name.
EntryWritten WriteImage(WriteStage& stage, DecodedImage& image);
