/*
 * Keeps answers in a list ordered by use, with a map from key to list node, both under one mutex.
 * Find moves a hit to the front; Keep adds at the front and drops from the back until the total is
 * within the bound.
 */
#include "view/AnswerCache.h"

std::shared_ptr<const std::string> AnswerCache::Find(std::size_t archive, std::uint32_t key, std::uint32_t part)
{
    const std::lock_guard<std::mutex> lock(lock_);
    const auto found = items_.find(Key{archive, key, part});
    if (found == items_.end())
        return nullptr;
    // Splice moves the node without invalidating the iterator the map holds.
    recent_.splice(recent_.begin(), recent_, found->second);
    return found->second->Answer;
}

void AnswerCache::Keep(std::size_t archive, std::uint32_t key, std::shared_ptr<const std::string> answer,
                       std::uint32_t part)
{
    const Key of{archive, key, part};
    const std::lock_guard<std::mutex> lock(lock_);
    // A key already kept is not replaced, and an answer larger than the whole bound is not kept.
    if (items_.count(of) != 0 || answer->size() > maxBytes_)
        return;
    bytes_ += answer->size();
    recent_.push_front(Item{of, std::move(answer)});
    items_.emplace(of, recent_.begin());
    while (bytes_ > maxBytes_) {
        bytes_ -= recent_.back().Answer->size();
        items_.erase(recent_.back().Of);
        recent_.pop_back();
    }
}
