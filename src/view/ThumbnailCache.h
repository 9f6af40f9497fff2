// The thumbnails -view has made, kept up to a bound of bytes: the grid asks for the same
// ones again as the user scrolls back, and each costs a decode of its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class ThumbnailCache {
public:
    explicit ThumbnailCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    // The thumbnail of (archive, key), or null when none is kept.
    std::shared_ptr<const std::string> Find(std::size_t archive, std::uint32_t key);
    // Keeps `png` for (archive, key), dropping the least recently used ones past the bound.
    void Keep(std::size_t archive, std::uint32_t key, std::shared_ptr<const std::string> png);

private:
    using Key = std::uint64_t;
    struct Item {
        Key Of;
        std::shared_ptr<const std::string> Png;
    };

    // All of it under one mutex; a thumbnail's bytes are shared, never changed, once kept.
    std::mutex lock_;
    std::list<Item> recent_; // most recently used first
    std::unordered_map<Key, std::list<Item>::iterator> items_;
    std::size_t bytes_ = 0;
    const std::size_t maxBytes_;
};
