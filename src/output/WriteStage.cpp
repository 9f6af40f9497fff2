#include "output/WriteStage.h"

#include "foundation/Memory.h"
#include "output/DdsWriter.h"
#include "platform/Platform.h"

#include <algorithm>
#include <new>
#include <tuple>
#include <unordered_set>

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

void NoteNotWritten(WriteStage& stage, std::int32_t entry, std::string fileName, std::string reason)
{
    ++stage.Counts.WriteFailed;
    try {
        stage.NotWritten.push_back(NotWrittenFile{entry, std::move(fileName), std::move(reason)});
    } catch (const std::bad_alloc&) {
        // Counted still; only its line is lost.
    }
}

bool RefuseWrite(WriteStage& stage, std::int32_t entry, const std::string& path, const char* reason)
{
    NoteNotWritten(stage, entry, FileNameInOutput(stage, path), reason);
    return false;
}

bool RefuseUndecodable(WriteStage& stage)
{
    ++stage.Counts.Undecodable;
    return false;
}

std::string FileNameInOutput(const WriteStage& stage, const std::string& path)
{
    const std::string folder = stage.Settings.OutputDir.c_str();
    std::string name = path;
    if (!folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
        std::size_t start = folder.size();
        if (!Platform::IsPathSeparator(folder.back()) && Platform::IsPathSeparator(path[start]))
            ++start;
        name = path.substr(start);
    }
    for (char& c : name)
        if (Platform::IsPathSeparator(c))
            c = '/';
    return name;
}

std::vector<NotWrittenFile> NotWrittenInIndexOrder(const WriteStage& stage)
{
    std::vector<NotWrittenFile> files = stage.NotWritten;
    std::stable_sort(files.begin(), files.end(),
                     [](const NotWrittenFile& a, const NotWrittenFile& b) { return a.Entry < b.Entry; });
    // Entries of one key share a name: one line for it, the first.
    std::unordered_set<std::string> named;
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const NotWrittenFile& file) { return !named.insert(file.FileName).second; }),
                files.end());
    return files;
}

void NoteCloseFailure(WriteStage& stage, const Pell::CloseFailure& failure)
{
    if (static_cast<OutputKind>(failure.Kind) == OutputKind::Main && stage.Counts.Exported > 0)
        --stage.Counts.Exported;
    stage.NotPutInPlace.push_back(failure);
    NoteNotWritten(stage, failure.Entry, FileNameInOutput(stage, failure.FinalPath), failure.Reason);
}

void DrainCloses(WriteStage& stage)
{
    for (const Pell::CloseFailure& failure : stage.Closes.Drain()) {
        const OutputKind kind = static_cast<OutputKind>(failure.Kind);
        // The picture threads count their own; theirs are made failures there.
        if ((kind == OutputKind::Picture || kind == OutputKind::Preview) && stage.Pictures) {
            stage.Pictures->NotPutInPlace(kind == OutputKind::Preview ? PictureUse::Preview : PictureUse::Beside,
                                          failure);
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
    stage.Closes.Commit(file, AfterEveryEntry, static_cast<std::uint32_t>(kind));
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
    // The threads ended in any order; the failures are named in the order they were queued.
    std::vector<PictureFailure> failures = stage.Pictures->Failures();
    std::sort(failures.begin(), failures.end(), [](const PictureFailure& a, const PictureFailure& b) {
        return std::make_tuple(a.Tag, a.Use, a.Order) < std::make_tuple(b.Tag, b.Use, b.Order);
    });
    for (const PictureFailure& failure : failures)
        NoteNotWritten(stage, failure.Tag, FileNameInOutput(stage, failure.Path), failure.Reason);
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
