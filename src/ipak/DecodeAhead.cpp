/*
 * Runs the decode stage. Start makes threadCount_ + 1 image slots and one EntryReader per thread
 * (one reader when there are no threads). Each thread then claims entries in index order, decodes
 * each into a Free slot and marks it Ready. The caller alternates Next, which waits for the slot
 * holding nextToTake_, and Release, which frees that slot and advances. Slot states and both
 * counters are guarded by mutex_, and each change is announced on changed_.
 */
#include "ipak/DecodeAhead.h"

DecodeAhead::DecodeAhead(const IPakArchive& archive, bool exportNormals, int decodeThreads,
                         const EntrySelection* taken)
    : archive_(archive), taken_(taken), exportNormals_(exportNormals),
      threadCount_(decodeThreads > 0 ? decodeThreads : 0)
{
}

void DecodeAhead::Fill(EntryReader& reader, std::int32_t index, DecodedImage& image) const
{
    // A null selection takes every entry; an entry left out is marked NotTaken with no file
    // access.
    if (taken_ == nullptr || (*taken_)[static_cast<std::size_t>(index)])
        reader.Read(index, image);
    else
        EntryReader::PassOver(index, archive_, image);
}

DecodeAhead::~DecodeAhead()
{
    // Threads are joined here, before the slots and readers they use are destroyed.
    Stop();
}

bool DecodeAhead::Start()
{
    // One image for the caller to write from while each thread decodes into another.
    const int images = threadCount_ + 1;
    const int readers = threadCount_ > 0 ? threadCount_ : 1;
    for (int i = 0; i < images; ++i) {
        slots_.push_back(std::make_unique<Slot>());
        if (!slots_.back()->Image.Reserve())
            return false;
    }
    for (int i = 0; i < readers; ++i) {
        readers_.push_back(std::make_unique<EntryReader>(archive_, exportNormals_));
        if (!readers_.back()->Reserve())
            return false;
    }
    for (int i = 0; i < threadCount_; ++i)
        threads_.emplace_back(&DecodeAhead::DecodeLoop, this, std::ref(*readers_[i]));
    return true;
}

DecodedImage& DecodeAhead::Next()
{
    // Without threads, the one slot is refilled on every call, so the previous image must be
    // released before Next is called again.
    if (threadCount_ == 0) {
        Slot& slot = *slots_.front();
        Fill(*readers_.front(), nextToTake_, slot.Image);
        return slot.Image;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Other Ready slots hold later entries that were decoded ahead; only the entry at
        // nextToTake_ may be handed out.
        for (const auto& slot : slots_)
            if (slot->State == SlotState::Ready && slot->Image.Index == nextToTake_) {
                slot->State = SlotState::Taken;
                return slot->Image;
            }
        changed_.wait(lock);
    }
}

void DecodeAhead::Release(DecodedImage& image)
{
    if (threadCount_ == 0) {
        ++nextToTake_;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The slot is found by the address of its image, which stays fixed because slots are held
        // through unique_ptr.
        for (const auto& slot : slots_)
            if (&slot->Image == &image)
                slot->State = SlotState::Free;
        ++nextToTake_;
    }
    // This wakes decoding threads waiting for a Free slot.
    changed_.notify_all();
}

void DecodeAhead::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The flag is set under the lock, so a thread's wait predicate cannot miss it between its
        // check and its sleep.
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    // Clearing the list makes a second Stop, from the destructor after an explicit call, join
    // nothing.
    threads_.clear();
}

void DecodeAhead::DecodeLoop(EntryReader& reader)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Slot* free = nullptr;
        changed_.wait(lock, [&] {
            if (stopping_ || nextToDecode_ >= archive_.EntryCount)
                return true;
            for (const auto& slot : slots_)
                if (slot->State == SlotState::Free) {
                    free = slot.get();
                    return true;
                }
            return false;
        });
        // The wait can also end because of stopping or because every entry is claimed, with free
        // still null, so this is tested again before free is used.
        if (stopping_ || nextToDecode_ >= archive_.EntryCount)
            return;
        // Entries are claimed in index order, so the one the caller waits for is always
        // claimed before any later one and never waits for a free image.
        const std::int32_t index = nextToDecode_++;
        free->State = SlotState::Decoding;
        // The lock is released while decoding, so other threads and the caller proceed in
        // parallel; the Decoding state keeps this slot from being chosen by anyone else.
        lock.unlock();
        Fill(reader, index, free->Image);
        lock.lock();
        free->State = SlotState::Ready;
        changed_.notify_all();
    }
}
