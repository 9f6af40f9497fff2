#include "output/PngStage.h"

#include "foundation/FileNameRules.h"
#include "foundation/Memory.h"
#include "output/OutputKind.h"
#include "output/PngOutput.h"
#include "platform/Platform.h"
#include "texture/Picture.h"

#include <algorithm>
#include <new>
#include <utility>

PngStage::PngStage(Pell::ClosePool& closes, unsigned threads) : closes_(closes)
{
    if (threads == 0)
        threads = std::min(std::max(std::thread::hardware_concurrency(), 1u), MaxThreads);
    // Two slots per thread: while one picture is made, the writer fills the next.
    for (unsigned i = 0; i < 2 * threads; ++i) {
        slots_.push_back(std::make_unique<Job>());
        free_.push_back(slots_.back().get());
    }
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

PngStage::~PngStage()
{
    Finish();
}

PictureScratch::~PictureScratch()
{
    Mem_Free(NormalPixels.Pixels);
}

namespace {

bool MakeTexturePicture(const PictureSource& source, std::vector<unsigned char>& bytes, PictureScratch& scratch,
                        EncodedPng& png)
{
    return EncodeTexturePng(source.Header, bytes.data() + bytes.size(), bytes.size(), source.AlphaRemoved,
                            scratch.Pixels, png);
}

bool MakeNormalMapPicture(const PictureSource& source, std::vector<unsigned char>& bytes, PictureScratch& scratch,
                          EncodedPng& png)
{
    TgaImage pixels;
    pixels.Width = source.Width;
    pixels.Height = source.Height;
    pixels.Pixels = bytes.data();
    pixels.Size = static_cast<std::uint32_t>(bytes.size());
    pixels.Complete = !bytes.empty() && bytes.size() == std::uint64_t{source.Width} * source.Height * 4;
    return EncodeNormalPng(pixels, scratch.Pixels, png);
}

} // namespace

void PngStage::AddTexture(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                          bool alphaRemoved, const char* path, std::int32_t tag, bool replacesEarlier)
{
    const std::uint64_t bytes = PictureSourceBytes(header);
    if (bytes == 0 || bytes > available) {
        Job refused;
        refused.Tag = tag;
        refused.ReplacesEarlier = replacesEarlier;
        try {
            refused.Path = path;
            refused.PathKey = SameNameKey(path);
        } catch (const std::bad_alloc&) {
            refused.Path.clear();
        }
        std::unique_lock<std::mutex> lock(mutex_);
        refused.Order = ++queuedCount_;
        RemoveEarlierPicture(lock, refused);
        Count(refused, false);
        return;
    }
    Job& job = TakeFreeSlot();
    job.Recipe = MakeTexturePicture;
    job.Use = PictureUse::Beside;
    job.Tag = tag;
    job.ReplacesEarlier = replacesEarlier;
    job.What = PictureSource{};
    job.What.Header = header;
    job.What.AlphaRemoved = alphaRemoved;
    try {
        job.Path = path;
        job.Bytes.assign(levelsEnd - bytes, levelsEnd);
    } catch (const std::bad_alloc&) {
        job.Bytes = std::vector<unsigned char>();
        job.Path.clear();
    }
    Queue(job);
}

void PngStage::AddNormalMap(const TgaImage& image, const char* path, std::int32_t tag, bool replacesEarlier)
{
    Job& job = TakeFreeSlot();
    job.Recipe = MakeNormalMapPicture;
    job.Use = PictureUse::Beside;
    job.Tag = tag;
    job.ReplacesEarlier = replacesEarlier;
    job.What = PictureSource{};
    job.What.Width = image.Width;
    job.What.Height = image.Height;
    try {
        job.Path = path;
        if (image.Complete && image.Pixels != nullptr)
            job.Bytes.assign(image.Pixels, image.Pixels + image.Size);
        else
            job.Bytes.clear();
    } catch (const std::bad_alloc&) {
        job.Bytes = std::vector<unsigned char>();
        job.Path.clear();
    }
    Queue(job);
}

void PngStage::AddPicture(PictureRecipe recipe, PictureUse use, const PictureSource& source,
                          std::vector<unsigned char>& bytes, const char* path, std::int32_t tag)
{
    Job& job = TakeFreeSlot();
    job.Recipe = recipe;
    job.Use = use;
    job.Tag = tag;
    job.What = source;
    job.Bytes.swap(bytes);
    job.ReplacesEarlier = false;
    try {
        job.Path = path;
    } catch (const std::bad_alloc&) {
        job.Path.clear();
    }
    Queue(job);
}

void PngStage::Finish()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

PngStage::Job& PngStage::TakeFreeSlot()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty(); });
    Job* const job = free_.back();
    free_.pop_back();
    return *job;
}

void PngStage::Queue(Job& job)
{
    std::string key;
    try {
        key = SameNameKey(job.Path);
    } catch (const std::bad_alloc&) {
        job.Path.clear();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job.Order = ++queuedCount_;
        job.PathKey.swap(key);
        if (!job.Path.empty())
            ++inFlight_[job.PathKey].Jobs;
        queued_.push_back(&job);
    }
    changed_.notify_all();
}

void PngStage::Work()
{
    PictureScratch scratch;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queued_.empty() || stopping_; });
        if (queued_.empty())
            return;
        Job* const job = queued_.front();
        queued_.pop_front();
        lock.unlock();
        const bool made = Make(*job, scratch);
        lock.lock();
        if (!made)
            RemoveEarlierPicture(lock, *job);
        Count(*job, made);
        const auto path = inFlight_.find(job->PathKey);
        // A job queued later comes after every one before it.
        if (path != inFlight_.end() && --path->second.Jobs == 0 && !path->second.HandingOver)
            inFlight_.erase(path);
        free_.push_back(job);
        changed_.notify_all();
    }
}

// With the mutex held by `lock`, which it lets go while the pool removes the file (the
// pool may do it at once, on this thread). The removal takes the failed picture's turn
// among the files of its path: after an earlier picture handed over, before a later one.
void PngStage::RemoveEarlierPicture(std::unique_lock<std::mutex>& lock, const Job& job)
{
    if (!job.ReplacesEarlier || job.Path.empty())
        return;
    PathInFlight* path = nullptr;
    try {
        path = &inFlight_[job.PathKey];
    } catch (const std::bad_alloc&) {
        return; // the earlier picture stays, as before this run knew better
    }
    ++path->Jobs; // kept while the mutex is let go: a picture refused before it was queued counts in none
    if (TakeTurn(lock, job, *path)) {
        placedBytes_.erase(job.PathKey);
        lock.unlock();
        closes_.RemoveInOrder(job.Path.c_str());
        lock.lock();
        EndTurn(*path);
    }
    if (--path->Jobs == 0 && !path->HandingOver)
        inFlight_.erase(job.PathKey);
}

// With the mutex held by `lock`: waits while another picture of the path is being handed
// over, then takes the turn when `job` comes after the latest handed over; false when it
// comes before it (it is left out).
bool PngStage::TakeTurn(std::unique_lock<std::mutex>& lock, const Job& job, PathInFlight& path)
{
    changed_.wait(lock, [&] { return !path.HandingOver; });
    if (job.Order < path.LatestInPlace)
        return false;
    path.HandingOver = true;
    path.LatestInPlace = job.Order;
    return true;
}

// With the mutex held: the path's hand-over is done.
void PngStage::EndTurn(PathInFlight& path)
{
    path.HandingOver = false;
    changed_.notify_all();
}

void PngStage::Count(const Job& job, bool made)
{
    if (made) {
        if (job.Use == PictureUse::Beside)
            ++written_;
        return;
    }
    try {
        failures_.push_back(PictureFailure{job.Tag, job.Use, job.Order, job.Path, job.Failure});
    } catch (const std::bad_alloc&) {
        // Without memory for its record the failure goes unnamed and uncounted; the
        // stage's other outputs do not depend on it.
    }
}

bool PngStage::Make(Job& job, PictureScratch& scratch)
{
    job.Failure = NoPictureReason;
    // A job whose copy could not be had carries no path.
    if (job.Path.empty()) {
        job.Failure = Platform::DescribeProblem(Platform::FileProblem::NoMemory);
        return false;
    }
    EncodedPng png;
    if (!job.Recipe(job.What, job.Bytes, scratch, png) || !png.Bytes)
        return false;
    Pell::OutputFile file;
    if (!closes_.Create(file, job.Path.c_str()) || !file.Write(png.Bytes.get(), png.Size) ||
        !PutInPlace(job, file, png.Size)) {
        job.Failure = file.FailureReason();
        return false;
    }
    return true;
}

// A picture queued before the one already handed over under its name is made, but left
// out: it counts as written, as the .dds it stood beside was written and then replaced.
// One picture of a name is handed over at a time, so the pool receives the pictures of one
// name in the order of their jobs; the mutex is not held meanwhile, as the pool may close
// the file at once on this thread.
bool PngStage::PutInPlace(const Job& job, Pell::OutputFile& file, std::uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex_);
    PathInFlight& path = inFlight_[job.PathKey]; // made by Queue: the job counts in it
    if (!TakeTurn(lock, job, path)) {
        lock.unlock();
        file.Abandon();
        return true;
    }
    if (job.Use == PictureUse::Beside) {
        try {
            placedBytes_[job.PathKey] = bytes;
        } catch (const std::bad_alloc&) {
            placedBytes_.erase(job.PathKey); // its size is looked for on the disk instead
        }
    }
    lock.unlock();
    closes_.Commit(file, job.Tag,
                   static_cast<std::uint32_t>(job.Use == PictureUse::Preview ? OutputKind::Preview : OutputKind::Picture));
    lock.lock();
    EndTurn(path);
    return true;
}

std::unordered_map<std::string, std::uint64_t> PngStage::TakePictureSizes()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(placedBytes_, std::unordered_map<std::string, std::uint64_t>());
}

void PngStage::NotPutInPlace(PictureUse use, const Pell::CloseFailure& failure)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (use == PictureUse::Beside && written_ > 0)
        --written_;
    try {
        failures_.push_back(PictureFailure{failure.Entry, use, 0, failure.FinalPath, failure.Reason});
    } catch (const std::bad_alloc&) {
        // As in Count: the failure goes unnamed.
    }
}
