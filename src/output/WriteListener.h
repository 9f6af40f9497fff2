// What the write stage tells the rest of the program about the textures it writes. A
// consumer of the run's output (the gallery, say) registers a WriteListener with the
// stage and learns of each texture through one record, so no writer knows it exists.
#pragma once

#include "ipak/IwiHeader.h"

#include <cstdint>
#include <string>

struct WriteStage;

// One texture the stage is about to write. Every call happens on the writer's thread, in
// index order; the record and the levels it points to are valid for the call only.
struct WrittenTexture {
    std::int32_t Entry = -1;   // the entry's place in the archive's index
    std::uint32_t Key = 0;
    IwiHeader Header{};        // as decoded: format, sides, flags
    std::string FileName;      // the .dds or .tga, without folder
    std::string PictureName;   // its .png, without folder; empty when none is written
    std::uint32_t Levels = 0;  // levels the written file holds
    bool AlphaRemoved = false; // the file's DXT5 alpha is made opaque
    // The decoded levels, largest last, ending at LevelsEnd with Available bytes before
    // it; not yet rewritten by any writer.
    const unsigned char* LevelsEnd = nullptr;
    std::uint64_t Available = 0;
};

// What became of a texture taken: settled once, when its main file is in place or has
// failed (or at once, when none was handed over), in index order.
struct SettledTexture {
    std::int32_t Entry = -1;
    bool Exported = false;       // counted as exported
    bool FileNotWritten = false; // its .dds or .tga could not be written (named as such)
};

class WriteListener {
public:
    virtual ~WriteListener() = default;

    // True when the listener queues pictures of its own: the stage then runs its picture
    // threads even without -png.
    virtual bool MakesPictures() const { return false; }
    // A texture is about to be written.
    virtual void TextureTaken(WriteStage& stage, const WrittenTexture& texture) = 0;
    // A texture taken is settled: each is heard of once, in the order they were taken.
    virtual void TextureSettled(WriteStage& stage, const SettledTexture& texture) = 0;
    // Every other output of the run is written, whether the run ends here or on a fatal
    // read error: the listener's own last output.
    virtual void OutputsFinished(WriteStage& stage) = 0;
};
