#include "output/WriteStage.h"

#include "foundation/Memory.h"
#include "output/DdsWriter.h"

namespace {

void LogSize(WriteStage& stage, std::uint32_t size)
{
    for (int i = 0; i < stage.SizeList.count; ++i)
        if (stage.SizeList[i] == size)
            return;
    stage.SizeList.append(size);
}

void ReportProgress(WriteStage& stage, std::int32_t index)
{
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
    SizeList.setStep(2048);
    if (Settings.WritePngs)
        Pictures = std::make_unique<PngStage>(Closes);
}

WriteStage::~WriteStage()
{
    // Normally finished already; the threads must end before what they write into does.
    if (Pictures)
        Pictures->Finish();
    Mem_Free(NormalImage.Pixels);
}

void AddListener(WriteStage& stage, WriteListener& listener)
{
    stage.Listeners.push_back(&listener);
    if (listener.MakesPictures() && !stage.Pictures)
        stage.Pictures = std::make_unique<PngStage>(stage.Closes);
}

void WriteEntry(WriteStage& stage, DecodedImage& image)
{
    // Every entry whose peek found the IWI magic is counted, exported or not.
    if (image.PeekedFormat >= 0) {
        ++stage.Counts.Formats[image.PeekedFormat];
        if (stage.Settings.LogDimensions)
            LogSize(stage, image.PeekedSize);
    }
    if (image.Outcome == DecodeOutcome::NotDecodable)
        ++stage.Counts.Undecodable;
    else if (image.Outcome == DecodeOutcome::Decoded && WriteImage(stage, image))
        ++stage.Counts.Exported;
    ReportProgress(stage, image.Index);
}

void NoteCloseFailure(WriteStage& stage, const Pell::CloseFailure& failure)
{
    if (static_cast<OutputKind>(failure.Kind) == OutputKind::Main && stage.Counts.Exported > 0)
        --stage.Counts.Exported;
    ++stage.Counts.WriteFailed;
    stage.NotPutInPlace.push_back(failure);
}

void DrainCloses(WriteStage& stage)
{
    for (const Pell::CloseFailure& failure : stage.Closes.Drain()) {
        const OutputKind kind = static_cast<OutputKind>(failure.Kind);
        // The picture threads count their own; theirs are made failures there.
        if ((kind == OutputKind::Picture || kind == OutputKind::Preview) && stage.Pictures) {
            stage.Pictures->NotPutInPlace(kind == OutputKind::Preview ? PictureUse::Preview : PictureUse::Beside,
                                          failure.Entry);
            stage.NotPutInPlace.push_back(failure);
        } else {
            NoteCloseFailure(stage, failure);
        }
    }
}

bool PutInPlaceNow(WriteStage& stage, Pell::OutputFile& file, OutputKind kind)
{
    const std::string path = file.FinalPath();
    const std::size_t failedBefore = stage.NotPutInPlace.size();
    stage.Closes.Commit(file, -1, static_cast<std::uint32_t>(kind));
    DrainCloses(stage);
    for (std::size_t i = failedBefore; i < stage.NotPutInPlace.size(); ++i)
        if (stage.NotPutInPlace[i].FinalPath == path)
            return false;
    return true;
}

void FinishPictures(WriteStage& stage)
{
    if (stage.Pictures)
        stage.Pictures->Finish();
    DrainCloses(stage);
    if (!stage.Pictures)
        return;
    stage.Counts.PngWritten += stage.Pictures->Written();
    stage.Counts.WriteFailed += stage.Pictures->Failed();
    for (WriteListener* listener : stage.Listeners)
        listener->PicturesFinished(stage, *stage.Pictures);
    stage.Pictures.reset();
}

void FinishOutputs(WriteStage& stage)
{
    FinishPictures(stage);
    if (stage.OutputsDone)
        return;
    stage.OutputsDone = true;
    for (WriteListener* listener : stage.Listeners)
        listener->OutputsFinished(stage);
}

void FinishWrites(WriteStage& stage)
{
    FinishOutputs(stage);
    if (stage.ProgressListener != nullptr)
        stage.ProgressListener->Call(100);
}
