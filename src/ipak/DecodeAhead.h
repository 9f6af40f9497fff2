// The decode stage as the export loop sees it: the archive's entries, decoded in index
// order, one image at a time. With decoding threads the entries are decoded a few ahead
// of the caller into a fixed pool of images, so memory stays bounded however large the
// archive; without, each entry is decoded on the caller's thread when it is asked for.
// Either way the caller receives the same images in the same order.
#pragma once

#include "ipak/Archive.h"
#include "ipak/DecodedImage.h"
#include "ipak/EntryReader.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The entries a run takes, by index; an empty selection takes every entry.
using EntrySelection = std::vector<bool>;

class DecodeAhead {
public:
    // `decodeThreads` 0 decodes on the caller's thread. With `taken` (which must outlive
    // the stage), entries outside it come out as NotTaken without being read.
    DecodeAhead(const IPakArchive& archive, bool exportNormals, int decodeThreads,
                const EntrySelection* taken = nullptr);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Takes every buffer and starts the threads; false (with nothing started) when the
    // buffers cannot be had.
    bool Start();
    // The next entry's image, in index order. It stays the caller's until Release.
    DecodedImage& Next();
    // Gives the image from Next back for the decoding of a later entry.
    void Release(DecodedImage& image);
    // Stops the threads and waits for them; what they decoded ahead is dropped. Called
    // before a failed read ends the archive's export, and by the destructor.
    void Stop();

private:
    enum class SlotState { Free, Decoding, Ready, Taken };
    struct Slot {
        DecodedImage Image;
        SlotState State = SlotState::Free;
    };

    void DecodeLoop(EntryReader& reader);
    void Fill(EntryReader& reader, std::int32_t index, DecodedImage& image) const;

    const IPakArchive& archive_;
    const EntrySelection* const taken_;
    const bool exportNormals_;
    const int threadCount_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::unique_ptr<EntryReader>> readers_;
    std::vector<std::thread> threads_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::int32_t nextToDecode_ = 0;  // the next entry a thread claims
    std::int32_t nextToTake_ = 0;    // the next entry the caller receives
    bool stopping_ = false;
};
