/*
 * Takes decoded entries one at a time: each is counted by its peeked format and outcome, a decoded
 * one is handed to WriteImage, and progress goes to the listener as a whole percentage. When .png
 * pictures or a gallery are asked for, the stage owns a PngStage that writes them on threads of
 * its own. FinishPictures waits for that stage, adds its counts in and destroys it. FinishOutputs
 * then writes the gallery page, and FinishWrites reports 100.
 */
#include "texture/WriteStage.h"

#include "foundation/Memory.h"
#include "texture/DdsWriter.h"
#include "texture/Gallery.h"

namespace {

// A linear search keeps each dimension once, in the order first seen.
void LogSize(WriteStage& stage, std::uint32_t size)
{
    for (int i = 0; i < stage.SizeList.count; ++i)
        if (stage.SizeList[i] == size)
            return;
    stage.SizeList.append(size);
}

void ReportProgress(WriteStage& stage, std::int32_t index)
{
    // ProgressStep is a hundredth of the entry count, so x is the entry's position as a
    // percentage: with 500 entries the step is 5.0, and index 12 gives 2.4, which the listener
    // hears as 2.
    const double x = index / stage.ProgressStep;
    if (stage.LastProgress < x) {
        stage.LastProgress = static_cast<std::int32_t>(x);
        if (stage.ProgressListener != nullptr)
            stage.ProgressListener->Call(stage.LastProgress);
    }
}

} // namespace

WriteStage::WriteStage(const WriteSettings& settings, std::int32_t entryCount, Pell::Callback* progress)
    : Settings(settings), ProgressListener(progress), ProgressStep(static_cast<std::uint32_t>(entryCount) / 100.0)
{
    // The pictures stage exists only when something needs pictures; FinishPictures returns at once
    // when it does not.
    SizeList.setStep(2048);
    if (Settings.WritePngs || Settings.WriteGallery)
        Pictures = std::make_unique<PngStage>();
}

WriteStage::~WriteStage()
{
    // A stage destroyed without FinishWrites still waits for its queued pictures before its
    // storage goes.
    FinishPictures(*this);
    Mem_Free(NormalImage.Pixels);
}

void WriteEntry(WriteStage& stage, DecodedImage& image)
{
    // Every entry whose peek found the IWI magic is counted, exported or not.
    if (image.PeekedFormat >= 0) {
        ++stage.Counts.Formats[image.PeekedFormat];
        if (stage.Settings.LogDimensions)
            LogSize(stage, image.PeekedSize);
    }
    // Undecodable and exported entries are counted apart; an entry whose write fails, or with any
    // other outcome, counts in neither.
    if (image.Outcome == DecodeOutcome::NotDecodable)
        ++stage.Counts.Undecodable;
    else if (image.Outcome == DecodeOutcome::Decoded && WriteImage(stage, image))
        ++stage.Counts.Exported;
    ReportProgress(stage, image.Index);
}

void FinishPictures(WriteStage& stage)
{
    if (!stage.Pictures)
        return;
    stage.Pictures->Finish();
    stage.Counts.PngWritten += stage.Pictures->Written();
    stage.Counts.WriteFailed += stage.Pictures->Failed();
    ForgetFailedPictures(stage, *stage.Pictures);
    // Dropping the stage makes a second call return early, so its counts are never added twice.
    stage.Pictures.reset();
}

void FinishOutputs(WriteStage& stage)
{
    FinishPictures(stage);
    // Runs after the pictures have all been written or have failed, and after the failed ones are
    // forgotten; GalleryDone keeps the page to one write.
    if (stage.Settings.WriteGallery && !stage.GalleryDone) {
        stage.GalleryDone = true;
        WriteGalleryPage(stage);
    }
}

void FinishWrites(WriteStage& stage)
{
    FinishOutputs(stage);
    if (stage.ProgressListener != nullptr)
        stage.ProgressListener->Call(100);
}
