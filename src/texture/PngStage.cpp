/*
 * Encodes and writes PNGs on a pool of worker threads fed from a fixed pool of job slots. Each Add
 * method takes a free slot, filling it by copy or swap before queueing it. Work pops slots, makes
 * each file outside the lock, then counts the result and returns the slot. mutex_ guards every
 * list and counter, and changed_ wakes producers and workers alike.
 */
#include "texture/PngStage.h"

#include "texture/Picture.h"
#include "texture/PngOutput.h"

#include <algorithm>
#include <new>

PngStage::PngStage(unsigned threads)
{
    // 0 means one thread per hardware thread, at least 1 and at most MaxThreads.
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

void PngStage::AddTexture(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                          bool alphaRemoved, const char* path, std::int32_t card)
{
    const std::uint64_t bytes = PictureSourceBytes(header);
    if (bytes == 0 || bytes > available) {
        // A refused texture takes no slot. It is counted as failed under the lock, so its card
        // loses its picture link.
        Job refused;
        refused.Card = card;
        const std::lock_guard<std::mutex> lock(mutex_);
        Count(refused, false, 0);
        return;
    }
    Job& job = TakeFreeSlot();
    job.What = Kind::Texture;
    job.Card = card;
    job.Header = header;
    job.AlphaRemoved = alphaRemoved;
    job.Path = path;
    try {
        // If memory runs out, the empty path makes Make refuse the job, so it is still counted as
        // a failure for its card.
        job.Source.assign(levelsEnd - bytes, levelsEnd);
    } catch (const std::bad_alloc&) {
        job.Source = std::vector<unsigned char>();
        job.Path.clear();
    }
    Queue(job);
}

void PngStage::AddNormalMap(const TgaImage& image, const char* path, std::int32_t card)
{
    Job& job = TakeFreeSlot();
    job.What = Kind::NormalMap;
    job.Card = card;
    job.Width = image.Width;
    job.Height = image.Height;
    job.Path = path;
    try {
        if (image.Complete && image.Pixels != nullptr)
            job.Source.assign(image.Pixels, image.Pixels + image.Size);
        else
            job.Source.clear();
    } catch (const std::bad_alloc&) {
        job.Source = std::vector<unsigned char>();
        job.Path.clear();
    }
    Queue(job);
}

void PngStage::AddThumbnail(const ThumbnailLevel& level, std::vector<unsigned char>& source, bool alphaRemoved,
                            const char* path, std::int32_t card)
{
    Job& job = TakeFreeSlot();
    job.What = Kind::Thumbnail;
    job.Card = card;
    job.Level = level;
    job.AlphaRemoved = alphaRemoved;
    // Swapped, not copied: the caller gets back the slot's previous buffer, so storage is reused
    // from thumbnail to thumbnail.
    job.Source.swap(source);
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
        // Set under the lock so that a worker cannot miss it between testing its predicate and
        // starting to wait.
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
    // Blocks while every slot is busy, which caps the jobs held in memory at the number of slots.
    changed_.wait(lock, [this] { return !free_.empty(); });
    Job* const job = free_.back();
    free_.pop_back();
    return *job;
}

void PngStage::Queue(Job& job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(&job);
    }
    changed_.notify_all();
}

void PngStage::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queued_.empty() || stopping_; });
        // Stopping ends a worker only once the queue is empty, so jobs queued before Finish are
        // still made.
        if (queued_.empty())
            return;
        Job* const job = queued_.front();
        queued_.pop_front();
        // Encoding and writing run unlocked, so other workers and the producers can proceed
        // meanwhile.
        lock.unlock();
        std::uint64_t bytes = 0;
        const bool made = Make(*job, bytes);
        lock.lock();
        Count(*job, made, bytes);
        free_.push_back(job);
        changed_.notify_all();
    }
}

void PngStage::Count(const Job& job, bool made, std::uint64_t bytes)
{
    // Callers hold mutex_. A failed job with a card records that card in the list for its kind,
    // which ForgetFailedPictures reads back.
    if (!made) {
        ++failed_;
        if (job.Card >= 0)
            (job.What == Kind::Thumbnail ? failedThumbnailCards_ : failedPictureCards_).push_back(job.Card);
    } else if (job.What == Kind::Thumbnail) {
        ++thumbnailsWritten_;
    } else {
        ++written_;
        writtenBytes_ += bytes;
    }
}

bool PngStage::Make(Job& job, std::uint64_t& bytes)
{
    // A job whose copy could not be had carries no path.
    if (job.Path.empty())
        return false;
    EncodedPng png;
    bool encoded;
    if (job.What == Kind::Thumbnail) {
        encoded = job.Source.size() == job.Level.Bytes &&
                  EncodeThumbnailPng(job.Level, job.Source.data(), job.AlphaRemoved, png);
    } else if (job.What == Kind::NormalMap) {
        TgaImage pixels;
        pixels.Width = job.Width;
        pixels.Height = job.Height;
        pixels.Pixels = job.Source.data();
        pixels.Size = static_cast<std::uint32_t>(job.Source.size());
        // Complete only when the bytes cover width x height RGBA pixels: for example, a 2 x 3 map
        // needs 24 bytes.
        pixels.Complete = !job.Source.empty() && job.Source.size() == std::uint64_t{job.Width} * job.Height * 4;
        encoded = EncodeNormalPng(pixels, png);
    } else {
        encoded = EncodeTexturePng(job.Header, job.Source.data() + job.Source.size(), job.Source.size(),
                                   job.AlphaRemoved, png);
    }
    if (!encoded || !WritePngFile(png, job.Path.c_str()))
        return false;
    bytes = png.Size;
    return true;
}
