#include "output/WriteStage.h"

#include "foundation/Memory.h"

#include <algorithm>
#include <tuple>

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

// An entry settles after those before it; past this many waiting the writer waits for the
// pool (a close held up for long), so their records cannot pile up.
constexpr std::size_t MostUnsettled = 2 * Pell::ClosePool::MaxFilesInHand;

// The entry's one outcome: counted, and told to the listeners, once and for good.
void Settle(WriteStage& stage, const UnsettledEntry& entry)
{
    const bool exported = entry.Written.Exported && !entry.MainFailed;
    if (exported)
        ++stage.Counts.Exported;
    if (!entry.Written.Told)
        return;
    SettledTexture texture;
    texture.Entry = entry.Entry;
    texture.Exported = exported;
    texture.FileNotWritten = entry.MainRefused || entry.MainFailed;
    for (WriteListener* listener : stage.Listeners)
        listener->TextureSettled(stage, texture);
}

// A main file the pool has finished with: its entry may settle now. One that failed is
// named, whether or not an entry waits for it.
void NoteMainFinished(WriteStage& stage, const Pell::CloseOutcome& outcome)
{
    const auto waiting = std::find_if(stage.Unsettled.begin(), stage.Unsettled.end(), [&](const UnsettledEntry& entry) {
        return entry.Entry == outcome.Entry && entry.Written.MainInHand && !entry.MainFinished;
    });
    if (waiting != stage.Unsettled.end()) {
        waiting->MainFinished = true;
        waiting->MainFailed = !outcome.Placed;
    }
    if (!outcome.Placed)
        NoteNotWritten(stage, outcome.Entry, OutputKind::Main, FileNameInOutput(stage, outcome.FinalPath),
                       outcome.Reason);
}

// A file the pool could not put in place, named where files of its kind are.
void NoteCloseFailure(WriteStage& stage, const Pell::CloseFailure& failure)
{
    const OutputKind kind = static_cast<OutputKind>(failure.Kind);
    if (kind == OutputKind::Main)
        NoteMainFinished(stage, failure);
    // The picture threads count their own; theirs are made failures there, named with the
    // pictures' other failures.
    else if ((kind == OutputKind::Picture || kind == OutputKind::Preview) && stage.Pictures)
        stage.Pictures->NotPutInPlace(kind == OutputKind::Preview ? PictureUse::Preview : PictureUse::Beside, failure);
    else
        NoteNotWritten(stage, failure.Entry, kind, FileNameInOutput(stage, failure.FinalPath), failure.Reason);
}

// Settles the entries, in index order, whose main files the pool has finished with;
// `waitForAll` first waits for every file handed over, so every entry settles.
void SettleFinished(WriteStage& stage, bool waitForAll)
{
    if (stage.Closes.TakeReported(stage.MainsFinished, waitForAll)) {
        for (const Pell::CloseOutcome& outcome : stage.MainsFinished)
            NoteMainFinished(stage, outcome);
    } else if (waitForAll) {
        // No room for the reports: the failures come back from Drain instead, the rest are
        // in place.
        for (const Pell::CloseFailure& failure : stage.Closes.Drain())
            NoteCloseFailure(stage, failure);
        for (UnsettledEntry& entry : stage.Unsettled)
            entry.MainFinished = true;
    }
    while (!stage.Unsettled.empty() &&
           (!stage.Unsettled.front().Written.MainInHand || stage.Unsettled.front().MainFinished)) {
        Settle(stage, stage.Unsettled.front());
        stage.Unsettled.pop_front();
    }
}

bool MainNamedNotWritten(const WriteStage& stage, std::size_t namedBefore, std::int32_t entry)
{
    return std::any_of(stage.NotWritten.begin() + static_cast<std::ptrdiff_t>(namedBefore), stage.NotWritten.end(),
                       [&](const NotWrittenFile& file) { return file.Entry == entry && file.Kind == OutputKind::Main; });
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
    else if (image.Outcome == DecodeOutcome::Decoded) {
        const std::size_t namedBefore = stage.NotWritten.size();
        UnsettledEntry entry;
        entry.Entry = image.Index;
        entry.Written = WriteImage(stage, image);
        entry.MainRefused = MainNamedNotWritten(stage, namedBefore, image.Index);
        stage.Unsettled.push_back(entry);
        SettleFinished(stage, stage.Unsettled.size() > MostUnsettled);
    }
    ReportProgress(stage, image.Index);
}

void DrainCloses(WriteStage& stage)
{
    SettleFinished(stage, true);
    for (const Pell::CloseFailure& failure : stage.Closes.Drain())
        NoteCloseFailure(stage, failure);
}

void FinishPictures(WriteStage& stage)
{
    // Every entry settles first: a settled one may still queue its pictures.
    SettleFinished(stage, true);
    if (stage.Pictures)
        stage.Pictures->Finish();
    DrainCloses(stage);
    if (!stage.Pictures)
        return;
    stage.Counts.PngWritten += stage.Pictures->Written();
    // The threads ended in any order; the failures are named in the order they were queued.
    std::vector<PictureFailure> failures = stage.Pictures->Failures();
    std::sort(failures.begin(), failures.end(), [](const PictureFailure& a, const PictureFailure& b) {
        return std::make_tuple(a.Tag, a.Use, a.Order) < std::make_tuple(b.Tag, b.Use, b.Order);
    });
    for (const PictureFailure& failure : failures)
        NoteNotWritten(stage, failure.Tag, failure.Use == PictureUse::Preview ? OutputKind::Preview : OutputKind::Picture,
                       FileNameInOutput(stage, failure.Path), failure.Reason);
    stage.PictureBytes = stage.Pictures->TakePictureSizes();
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
