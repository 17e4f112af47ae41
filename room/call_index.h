#pragma once
// Which calls of an Update read which flag, as their memos hold, with the flags' values as they
// read them. While no object has changed since it was made whole, a frame compares the store's
// flags with it, a word of 64 flags at a time, and only the calls that read a flag that moved
// need a look; the others' memos would hold.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/flag_store.h"
#include "room/frame_memo.h"

namespace room {

class CallIndex {
  public:
    using Calls = std::uint64_t; // a bit per call, the first call lowest
    static constexpr std::size_t kMaxCalls = 64;

    // Whether it stands for every call, as things stand when the objects' count is `objectChanges`;
    // a store that went would have moved that count.
    bool whole(std::uint64_t objectChanges) const { return whole_ && objectChanges == objects_; }
    const game::FlagManager& store() const { return *store_; }
    void drop() { whole_ = false; }
    // Made from every call's memo, each valid and holding with the objects' count at
    // `objectChanges`.
    void build(std::span<const FrameMemo> memos, const game::FlagManager& store,
               std::uint64_t objectChanges) {
        for (std::size_t w = 0; w < mask_.size(); ++w)
            for (std::uint64_t bits = mask_[w]; bits; bits &= bits - 1)
                readers_[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))] = 0;
        mask_ = {};
        seen_ = {};
        for (std::size_t i = 0; i < memos.size(); ++i)
            join(i, memos[i]);
        store_ = &store;
        objects_ = objectChanges;
        whole_ = true;
    }
    // The calls that read a flag whose value is no longer the one they read.
    Calls moved() const {
        Calls calls = 0;
        for (std::size_t w = 0; w < mask_.size(); ++w)
            for (std::uint64_t bits = (store_->word(w) ^ seen_[w]) & mask_[w]; bits; bits &= bits - 1)
                calls |= readers_[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
        return calls;
    }
    // Call `call` runs again: its reads leave the index before, and the index is not whole until
    // resume(); they join it again after, if its memo holds.
    void leave(std::size_t call, const FrameMemo& memo) {
        whole_ = false;
        for (std::size_t r = 0; r < memo.readCount(); ++r) {
            const auto f = static_cast<std::size_t>(memo.readFlag(r));
            readers_[f] &= ~(Calls{1} << call);
            if (!readers_[f]) mask_[f / 64] &= ~(std::uint64_t{1} << (f % 64));
        }
    }
    void join(std::size_t call, const FrameMemo& memo) {
        for (std::size_t r = 0; r < memo.readCount(); ++r) {
            const auto f = static_cast<std::size_t>(memo.readFlag(r));
            const std::uint64_t bit = std::uint64_t{1} << (f % 64);
            readers_[f] |= Calls{1} << call;
            mask_[f / 64] |= bit;
            seen_[f / 64] = memo.readValue(r) ? seen_[f / 64] | bit : seen_[f / 64] & ~bit;
        }
    }
    // Every call that left has joined again, and nothing changed meanwhile.
    void resume() { whole_ = true; }

  private:
    std::array<Calls, game::FlagManager::size> readers_{}; // by flag
    std::array<std::uint64_t, (game::FlagManager::size + 63) / 64> mask_{}, seen_{};
    const game::FlagManager* store_ = nullptr;
    std::uint64_t objects_ = 0;
    bool whole_ = false;
};

} // namespace room
