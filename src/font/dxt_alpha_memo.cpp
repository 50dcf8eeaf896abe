/*
 * Stores finished endpoint results in sixteen separately locked hash maps, so threads with
 * different keys seldom wait for each other. One hash of the sorted values picks both the shard
 * and the place inside its map, and find, store and clear each hold one shard's lock at a time.
 */
#include "font/dxt_alpha_memo.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct KeyHash {
    std::size_t operator()(const SortedAlpha& key) const {
        std::uint64_t a, b;
        std::memcpy(&a, key.data(), 8);
        std::memcpy(&b, key.data() + 8, 8);
        std::uint64_t h = a * 0x9E3779B97F4A7C15u ^ (b + 0x632BE59BD9B4E019u) * 0xC2B2AE3D27D4EB4Fu;
        // Bits from 29 up are folded into the low ones, whose last four choose the shard.
        return std::size_t(h ^ (h >> 29));
    }
};

// Shards keep threads from queueing on one lock.
constexpr std::size_t kShards = 16;
constexpr std::size_t kEntriesPerShard = 8192;  // about 1 MiB in all

struct Shard {
    std::mutex lock;
    std::unordered_map<SortedAlpha, Dxt5AlphaEndpoints, KeyHash> entries;
};

Shard* Shards() {
    static Shard shards[kShards];
    return shards;
}

Shard& ShardFor(const SortedAlpha& key) {
    return Shards()[KeyHash()(key) % kShards];
}

}  // namespace

bool FindMemoisedEndpoints(const SortedAlpha& key, Dxt5AlphaEndpoints& endpoints) {
    Shard& shard = ShardFor(key);
    std::lock_guard<std::mutex> guard(shard.lock);
    auto found = shard.entries.find(key);
    if (found == shard.entries.end()) return false;
    endpoints = found->second;
    return true;
}

void MemoiseEndpoints(const SortedAlpha& key, Dxt5AlphaEndpoints endpoints) {
    Shard& shard = ShardFor(key);
    std::lock_guard<std::mutex> guard(shard.lock);
    // The limit counts per shard, so one can refuse while another accepts; a key already present
    // keeps its first value.
    if (shard.entries.size() < kEntriesPerShard) shard.entries.emplace(key, endpoints);
}

void ClearEndpointMemo() {
    for (std::size_t i = 0; i < kShards; ++i) {
        std::lock_guard<std::mutex> guard(Shards()[i].lock);
        Shards()[i].entries.clear();
    }
}
