// The write stage: everything that happens to an entry after it is decoded. It takes
// the decoded images in index order and counts them, logs their sizes, names them, makes
// flagged DXT5 alpha opaque, writes the .dds or .tga file, hands the .png pictures to
// their own threads, tells its listeners of each texture and reports progress. It never
// reads the archive.
#pragma once

#include "foundation/Callback.h"
#include "foundation/ClosePool.h"
#include "foundation/List.h"
#include "foundation/xStr.h"
#include "ipak/DecodedImage.h"
#include "output/EntryWriter.h"
#include "output/NotWritten.h"
#include "output/OutputKind.h"
#include "output/OutputName.h"
#include "output/PngStage.h"
#include "output/WriteListener.h"
#include "texture/TgaImage.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct WriteSettings {
    Pell::xStr OutputDir;
    bool PrefixFormatName = false;
    bool ExportNormals = false;
    bool UpdateExisting = false;
    bool UseNameLinker = true;
    bool RemoveAlpha = true;
    bool FlipNormals = true;    // "-nf" clears it
    bool LogDimensions = false;
    bool WritePngs = false;
};

struct WriteCounts {
    std::uint32_t Exported = 0;
    std::uint32_t Linked = 0;       // exported or skipped images named from the database
    std::uint32_t WriteFailed = 0;  // outputs that could not be created or written
    std::uint32_t Undecodable = 0;  // entries whose stored data could not be decoded
    std::uint32_t PngWritten = 0;   // .png pictures written
    FormatCounts Formats = {};      // entries whose peek found the IWI magic, by format code
};

// An entry written whose outcome waits for its main file, or for an entry before it.
struct UnsettledEntry {
    std::int32_t Entry = -1;
    EntryWritten Written;
    bool MainRefused = false;  // the writer could not write its main file (named already)
    bool MainFinished = false; // its main file, handed to the close pool, is in place or failed
    bool MainFailed = false;
};

struct WriteStage {
    // `progress` (may be null) hears the percentage done of `entryCount` entries.
    WriteStage(const WriteSettings& settings, std::int32_t entryCount, Pell::Callback* progress);
    ~WriteStage();
    WriteStage(const WriteStage&) = delete;
    WriteStage& operator=(const WriteStage&) = delete;

    WriteSettings Settings;
    WriteCounts Counts;
    Pell::List<std::uint32_t> SizeList;  // distinct sizes: width in the low 16 bits, height high
    TgaImage NormalImage;                // reused from normal map to normal map
    OutputStems Stems;                   // planned before the export (ExportEntries)
    NamesGiven Names;                    // the output names of the entries taken so far
    // The files that could not be written, in the order they were found: the run's one
    // record of them. Only the stage's own thread adds to it (NoteNotWritten).
    std::vector<NotWrittenFile> NotWritten;
    // Closes the files written whole and renames them into place. Declared before the
    // picture threads, which hand it their files: it outlives them.
    Pell::ClosePool Closes;
    // The entries written and not yet settled, in index order, and the pool's reports on
    // their main files (storage reused from entry to entry).
    std::deque<UnsettledEntry> Unsettled;
    std::vector<Pell::CloseOutcome> MainsFinished;
    // With -png, or a listener that makes pictures: makes and writes the .png files.
    std::unique_ptr<PngStage> Pictures;
    // Once the pictures are finished: the size of each .png beside a file that this run
    // put in place, by its path's SameNameKey.
    std::unordered_map<std::string, std::uint64_t> PictureBytes;
    // Told of every texture written, in the order they were added; not owned.
    std::vector<WriteListener*> Listeners;
    bool OutputsDone = false;

    Pell::Callback* ProgressListener;
    double ProgressStep;
    std::int32_t LastProgress = 0;
};

// Adds a listener, which must outlive the stage's use of it (until FinishOutputs), and
// starts the picture threads when it makes pictures.
void AddListener(WriteStage& stage, WriteListener& listener);
// Takes the next entry's decoded image (which must not be a failed read). The image's
// levels are consumed: alpha removal rewrites them and image.End moves down.
void WriteEntry(WriteStage& stage, DecodedImage& image);
// Waits for the pictures still being made and for every file handed to the close pool,
// and counts them; nothing is written after it. Called before anything ends the run.
void FinishPictures(WriteStage& stage);
// Waits for every file handed to the close pool, settles every entry written, and counts
// the files that failed.
void DrainCloses(WriteStage& stage);
// Finishes the pictures, then lets the listeners write their own outputs (the gallery's
// page): the last outputs of a run, whether it ends here or on a fatal read error.
void FinishOutputs(WriteStage& stage);
// Finishes the outputs, then reports 100 once every entry was taken.
void FinishWrites(WriteStage& stage);
