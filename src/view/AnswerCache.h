// Answers -view has made (thumbnails, a level's pixels), kept up to a bound of bytes: the
// grid asks for the same thumbnails again as the user scrolls back, the viewer for the
// same levels as the user steps through them, and each costs a decode of its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class AnswerCache {
public:
    explicit AnswerCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    // The answer for (archive, key, part), or null when none is kept. `part` tells apart
    // the answers of one texture (its level and face).
    std::shared_ptr<const std::string> Find(std::size_t archive, std::uint32_t key, std::uint32_t part = 0);
    // Keeps `answer`, dropping the least recently used ones past the bound.
    void Keep(std::size_t archive, std::uint32_t key, std::shared_ptr<const std::string> answer,
              std::uint32_t part = 0);

private:
    struct Key {
        std::size_t Archive;
        std::uint32_t Texture;
        std::uint32_t Part;
        bool operator==(const Key& other) const
        {
            return Archive == other.Archive && Texture == other.Texture && Part == other.Part;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<std::uint64_t>()((std::uint64_t{key.Texture} << 32 | key.Part) ^
                                              (std::uint64_t{key.Archive} * 0x9E3779B97F4A7C15ull));
        }
    };
    struct Item {
        Key Of;
        std::shared_ptr<const std::string> Answer;
    };

    // All of it under one mutex; an answer's bytes are shared, never changed, once kept.
    std::mutex lock_;
    std::list<Item> recent_; // most recently used first
    std::unordered_map<Key, std::list<Item>::iterator, KeyHash> items_;
    std::size_t bytes_ = 0;
    const std::size_t maxBytes_;
};
