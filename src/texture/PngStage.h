// The .png pictures of a run, made on threads of their own: decoding the top level to
// pixels and deflating them costs several times what writing the .dds does, so the
// writer only copies what a picture is made from into a free slot and goes on. A fixed
// number of slots (each keeping its storage) bounds the memory however large the archive;
// the writer waits when all are taken.
#pragma once

#include "ipak/IwiHeader.h"
#include "texture/TgaImage.h"
#include "texture/Thumbnail.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PngStage {
public:
    // Each thread holds a picture and its encoding at a time (for a 2048 x 2048 texture
    // some 64 MiB), so many processors do not make many threads.
    static constexpr unsigned MaxThreads = 8;

    // `threads` 0 picks one per processor, at most MaxThreads.
    explicit PngStage(unsigned threads = 0);
    // Finishes the pictures still queued.
    ~PngStage();
    PngStage(const PngStage&) = delete;
    PngStage& operator=(const PngStage&) = delete;

    // Queues the picture of an ordinary texture whose decoded levels end at `levelsEnd`
    // (`available` bytes of levels before it), to be written as `path`. What it needs
    // is copied before this returns. `alphaRemoved`: the written .dds had its alpha made
    // opaque. A texture without a picture (too large, data short of its top level)
    // counts as a failure at once.
    // `card`: the gallery card the picture belongs to, or -1; see FailedPictureCards.
    void AddTexture(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                    bool alphaRemoved, const char* path, std::int32_t card = -1);
    // Queues the picture of a decoded normal map.
    void AddNormalMap(const TgaImage& image, const char* path, std::int32_t card = -1);
    // Queues the thumbnail of gallery card `card`, made from `level`, whose bytes `source`
    // holds; `source` is swapped with storage the stage no longer needs.
    void AddThumbnail(const ThumbnailLevel& level, std::vector<unsigned char>& source, bool alphaRemoved,
                      const char* path, std::int32_t card);
    // Waits until every queued picture is written or has failed.
    void Finish();

    // Final once Finish has returned.
    std::uint32_t Written() const { return written_; }
    std::uint32_t Failed() const { return failed_; }
    // Bytes of the .png files written, for the benchmark's throughput figure.
    std::uint64_t WrittenBytes() const { return writtenBytes_; }
    // Thumbnails written; those that failed count in Failed.
    std::uint32_t ThumbnailsWritten() const { return thumbnailsWritten_; }
    // The cards whose picture or thumbnail failed, in no particular order.
    const std::vector<std::int32_t>& FailedPictureCards() const { return failedPictureCards_; }
    const std::vector<std::int32_t>& FailedThumbnailCards() const { return failedThumbnailCards_; }

private:
    enum class Kind { Texture, NormalMap, Thumbnail };
    struct Job {
        Kind What = Kind::Texture;
        std::int32_t Card = -1;
        ThumbnailLevel Level;
        IwiHeader Header{};
        bool AlphaRemoved = false;
        std::uint32_t Width = 0, Height = 0; // of a normal map's pixels
        std::vector<unsigned char> Source;   // the top level's blocks, a normal map's pixels, a thumbnail's level
        std::string Path;
    };

    Job& TakeFreeSlot();
    void Queue(Job& job);
    void Work();
    void Count(const Job& job, bool made, std::uint64_t bytes);
    bool Make(Job& job, std::uint64_t& bytes);

    std::vector<std::unique_ptr<Job>> slots_;
    std::vector<Job*> free_;
    std::deque<Job*> queued_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::uint32_t written_ = 0;
    std::uint32_t failed_ = 0;
    std::uint64_t writtenBytes_ = 0;
    std::uint32_t thumbnailsWritten_ = 0;
    std::vector<std::int32_t> failedPictureCards_;
    std::vector<std::int32_t> failedThumbnailCards_;
};
