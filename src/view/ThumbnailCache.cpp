/*
 * A least-recently-used store bounded in bytes: a list, most recent first, holds each PNG, a map
 * from the packed key finds its list node, and a running byte total drives eviction from the
 * list's tail.
 */
#include "view/ThumbnailCache.h"

namespace {

std::uint64_t KeyOf(std::size_t archive, std::uint32_t key)
{
    // The archive goes in the high 32 bits and the key in the low 32, so archive 1 with key 5
    // packs to 0x100000005.
    return (std::uint64_t{archive} << 32) | key;
}

} // namespace

std::shared_ptr<const std::string> ThumbnailCache::Find(std::size_t archive, std::uint32_t key)
{
    const std::lock_guard<std::mutex> lock(lock_);
    const auto found = items_.find(KeyOf(archive, key));
    if (found == items_.end())
        return nullptr;
    recent_.splice(recent_.begin(), recent_, found->second);
    return found->second->Png;
}

void ThumbnailCache::Keep(std::size_t archive, std::uint32_t key, std::shared_ptr<const std::string> png)
{
    const Key of = KeyOf(archive, key);
    const std::lock_guard<std::mutex> lock(lock_);
    if (items_.count(of) != 0 || png->size() > maxBytes_)
        return;
    bytes_ += png->size();
    recent_.push_front(Item{of, std::move(png)});
    items_.emplace(of, recent_.begin());
    while (bytes_ > maxBytes_) {
        bytes_ -= recent_.back().Png->size();
        items_.erase(recent_.back().Of);
        recent_.pop_back();
    }
}
