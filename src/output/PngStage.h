// The .png pictures of a run, made on threads of their own: decoding the top level to
// pixels and deflating them costs several times what writing the .dds does, so the
// writer only copies what a picture is made from into a free slot and goes on. A fixed
// number of slots (each keeping its storage) bounds the memory however large the archive;
// the writer waits when all are taken.
#pragma once

#include "foundation/ClosePool.h"
#include "foundation/FileSystem.h"
#include "ipak/IwiHeader.h"
#include "png/PngEncoder.h"
#include "texture/Picture.h"
#include "texture/TgaImage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// What a picture is made from, besides the bytes copied for it.
struct PictureSource {
    IwiHeader Header{};        // the texture's header, or one level's (with that level's sides)
    bool AlphaRemoved = false; // the written file's DXT5 alpha was made opaque
    bool FlipNormals = true;   // a normal map's blocks are flipped before they are decoded
    std::uint32_t Width = 0, Height = 0; // of a normal map's decoded pixels
};

// The storage a picture thread reuses from picture to picture (up to a few hundred MiB for
// the largest textures). Each thread of the stage owns one, made when the thread starts
// and freed when it ends, before the stage's join returns.
struct PictureScratch {
    PictureScratch() = default;
    ~PictureScratch();
    PictureScratch(const PictureScratch&) = delete;
    PictureScratch& operator=(const PictureScratch&) = delete;

    Picture Pixels;
    TgaImage NormalPixels; // a normal map's decoded level, for a thumbnail
};

// Builds a picture from `source` and its copied `bytes` (which it may rewrite) in the
// thread's `scratch` and encodes it; false when it cannot. Runs on a picture thread.
using PictureRecipe = bool (*)(const PictureSource& source, std::vector<unsigned char>& bytes,
                               PictureScratch& scratch, EncodedPng& png);

// Pictures beside the exported files count apart from the reduced ones that other
// outputs (a page's thumbnails) ask for.
enum class PictureUse { Beside, Preview };

// Why a picture failed when its data gave none (too large, or short of its level).
constexpr const char* NoPictureReason = "no picture could be made";

// A picture that could not be written.
struct PictureFailure {
    std::int32_t Tag = -1;  // the caller's number (AddTexture)
    PictureUse Use = PictureUse::Beside;
    std::uint64_t Order = 0; // the order it was queued in
    std::string Path;
    std::string Reason = NoPictureReason;
};

class PngStage {
public:
    // Each thread holds a picture and its encoding at a time (for a 2048 x 2048 texture
    // some 64 MiB), so many processors do not make many threads.
    static constexpr unsigned MaxThreads = 8;

    // `threads` 0 picks one per processor, at most MaxThreads. The pictures' files are
    // closed and put in place by `closes`, which must outlive the stage.
    explicit PngStage(Pell::ClosePool& closes, unsigned threads = 0);
    // Finishes the pictures still queued.
    ~PngStage();
    PngStage(const PngStage&) = delete;
    PngStage& operator=(const PngStage&) = delete;

    // Queues the picture of an ordinary texture whose decoded levels end at `levelsEnd`
    // (`available` bytes of levels before it), to be written as `path`. What it needs
    // is copied before this returns. `alphaRemoved`: the written .dds had its alpha made
    // opaque. A texture without a picture (too large, data short of its top level)
    // counts as a failure at once.
    // `tag`: a number of the caller's, given back with the picture if it fails (see
    // Failures); the write stage tags its pictures with the entry's index.
    // `replacesEarlier`: an earlier picture of this run may stand under `path` (an entry of
    // the same key); if this one fails, that one is removed rather than left beside a file
    // it is not the picture of.
    void AddTexture(const IwiHeader& header, const unsigned char* levelsEnd, std::uint64_t available,
                    bool alphaRemoved, const char* path, std::int32_t tag = -1, bool replacesEarlier = false);
    // Queues the picture of a decoded normal map.
    void AddNormalMap(const TgaImage& image, const char* path, std::int32_t tag = -1, bool replacesEarlier = false);
    // Queues a picture that `recipe` makes from `source` and `bytes` (swapped with storage
    // the stage no longer needs).
    void AddPicture(PictureRecipe recipe, PictureUse use, const PictureSource& source, std::vector<unsigned char>& bytes,
                    const char* path, std::int32_t tag);
    // Waits until every queued picture is written and handed to the close pool, or has
    // failed.
    void Finish();
    // A picture counted as written that failed on the close pool's threads: counted as
    // failed instead. Called after Finish, before the counts are read.
    void NotPutInPlace(PictureUse use, const Pell::CloseFailure& failure);

    // Final once Finish has returned: the pictures beside the files written, and every
    // picture (of either use) that failed, in no particular order.
    std::uint32_t Written() const { return written_; }
    const std::vector<PictureFailure>& Failures() const { return failures_; }
    // Once Finish has returned: the size of each picture beside a file that was handed to
    // the close pool last under its name and not removed, by its path's SameNameKey.
    std::unordered_map<std::string, std::uint64_t> TakePictureSizes();

private:
    struct Job {
        PictureSource What;
        std::vector<unsigned char> Bytes;
        PictureRecipe Recipe = nullptr;
        PictureUse Use = PictureUse::Beside;
        std::int32_t Tag = -1;
        std::string Path;
        std::uint64_t Order = 0;  // the order in which the jobs were queued, from 1
        std::string PathKey;      // Path's SameNameKey
        const char* Failure = NoPictureReason; // why Make returned false
        bool ReplacesEarlier = false;
    };
    // The jobs of one path not yet finished, and the latest of them whose picture was
    // handed to the close pool: pictures of one path follow the order they were queued
    // in, so the last entry's stays whichever thread ends first (the pool keeps the order
    // of the files of one name it is handed).
    struct PathInFlight {
        unsigned Jobs = 0;
        std::uint64_t LatestInPlace = 0;
        bool HandingOver = false; // a picture of it is going to the pool, the mutex let go
    };

    Job& TakeFreeSlot();
    void Queue(Job& job);
    void Work();
    void Count(const Job& job, bool made);
    void RemoveEarlierPicture(std::unique_lock<std::mutex>& lock, const Job& job);
    bool TakeTurn(std::unique_lock<std::mutex>& lock, const Job& job, PathInFlight& path);
    void EndTurn(PathInFlight& path);
    bool Make(Job& job, PictureScratch& scratch);
    bool PutInPlace(const Job& job, Pell::OutputFile& file, std::uint64_t bytes);

    Pell::ClosePool& closes_;
    std::vector<std::unique_ptr<Job>> slots_;
    std::vector<Job*> free_;
    std::deque<Job*> queued_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::uint32_t written_ = 0;
    std::vector<PictureFailure> failures_;
    std::uint64_t queuedCount_ = 0;
    std::unordered_map<std::string, PathInFlight> inFlight_;
    // The encoded size of the picture beside a file last handed over under each name (as
    // the system compares names), which is the one that stays.
    std::unordered_map<std::string, std::uint64_t> placedBytes_;
};
