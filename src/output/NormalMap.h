// Normal maps (two-channel ATI2 blocks) to 32-bit Targa files.
#pragma once

#include "foundation/xStr.h"
#include "output/WriteStage.h"

enum class NormalDecode { Decoded, NotDecodable, NoMemory };

// The files an entry writes: its .dds or .tga, and the .png beside it, each when asked.
struct EntryOutputs {
    Pell::xStr Main; // the .dds, or the .tga of a normal map
    Pell::xStr Png;
    bool WriteMain = false;
    bool WritePng = false;
    bool PngReplacesEarlier = false; // an earlier entry of this run wrote the same .png
};

// Decodes the full-size level of `image` (the last in its decoded data) into the stage's
// NormalImage. The stored blocks are flipped in place first unless "-nf" was given, so
// an image is decoded once. Counts nothing: what a failure means depends on the outputs.
NormalDecode DecodeNormalMap(WriteStage& stage, DecodedImage& image);
// DecodeNormalMap, then writes the .tga and queues the .png that `outputs` ask for. True
// when the entry counts as exported as far as the writer knows: its .tga handed to the
// close pool (`mainInHand`, when given, is then set), or kept and only its picture failed.
// Each failure is counted (WriteFailed, named, or Undecodable), and no partial file is
// left behind.
bool WriteNormalMap(WriteStage& stage, DecodedImage& image, const EntryOutputs& outputs, bool* mainInHand = nullptr);
