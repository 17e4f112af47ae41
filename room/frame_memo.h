#pragma once
// What the last run of a per-frame handler read and wrote, so that the next frame can tell that
// running it again would change nothing. Rules only read flags: with every flag it read as it
// was, a run takes the same rows and makes the same writes, and with every object it wrote still
// as it left it, those writes change nothing. A run that did anything but show and hide objects,
// or that read or wrote more than the memo holds, is never skipped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/flag_store.h"
#include "engine/object.h"

namespace room {

// Runtime::changes() and Runtime::objectChanges(), taken together.
struct ChangeCounts {
    std::uint64_t all = 0, objects = 0;
};

class FrameMemo {
  public:
    void begin() {
        reads_ = writes_ = 0;
        valid_ = false;
        spoiled_ = false;
        held_ = kNever;
    }
    void read(int flag, bool value) {
        if (reads_ == read_.size()) {
            spoiled_ = true;
            return;
        }
        read_[reads_++] = {static_cast<std::uint8_t>(flag), value};
    }
    void wrote(std::size_t slot, bool active) {
        if (writes_ == written_.size()) {
            spoiled_ = true;
            return;
        }
        written_[writes_++] = {static_cast<std::uint16_t>(slot), active};
    }
    // An effect that a second run would repeat (a sound, a flag write, a move, ...).
    void spoil() { spoiled_ = true; }
    // The run went to its end; a run cut short by a missing object leaves the memo invalid.
    // `now` is the runtime's counts as the run left them. A run whose own writes did not hold
    // (an object shown, then hidden by a later row) would change something again.
    void end(ChangeCounts now, const game::FlagManager* flags, std::span<engine::Object* const> objects) {
        valid_ = !spoiled_;
        held_ = valid_ && readsHold(flags) && writesHold(objects) ? now : kNever;
    }

    // Whether running again would change nothing. `objects` by rule slot, as the run wrote them;
    // `flags` may be null for a run that read no flag. While the counts stand where they stood
    // when this last held, nothing it read or wrote can have moved, so they alone answer: all
    // of them for everything, the objects' for its writes.
    bool unchanged(const game::FlagManager* flags, std::span<engine::Object* const> objects,
                   ChangeCounts now) {
        if (!valid_) return false;
        if (heldAt(now)) return true;
        if (!readsHold(flags)) return false;
        if (now.objects != held_.objects && !writesHold(objects)) return false;
        held_ = now;
        return true;
    }
    // The counts alone: whether the memo held when they last stood as they stand now.
    bool heldAt(ChangeCounts now) const { return valid_ && now.all == held_.all; }
    bool hasReads() const { return reads_ > 0; }
    // The flags the run read, in the order it read them.
    std::size_t readCount() const { return reads_; }
    int readFlag(std::size_t i) const { return read_[i].flag; }
    bool readValue(std::size_t i) const { return read_[i].value; }
    bool valid() const { return valid_; }

  private:
    static constexpr ChangeCounts kNever{~std::uint64_t{0}, ~std::uint64_t{0}};

    // Every flag it read as it read it.
    bool readsHold(const game::FlagManager* flags) const {
        for (std::size_t i = 0; i < reads_; ++i)
            if (!flags || flags->get(read_[i].flag) != read_[i].value) return false;
        return true;
    }
    // Every object it wrote as it wrote it.
    bool writesHold(std::span<engine::Object* const> objects) const {
        for (std::size_t i = 0; i < writes_; ++i) {
            const engine::Object* o = objects[written_[i].slot];
            if (!o || o->activeSelf() != written_[i].active) return false;
        }
        return true;
    }

    struct Read {
        std::uint8_t flag;
        bool value;
    };
    struct Write {
        std::uint16_t slot;
        bool active;
    };
    // What a frame looks at first comes first, beside the first reads.
    ChangeCounts held_ = kNever; // the counts when the memo last held
    bool valid_ = false, spoiled_ = false;
    std::uint8_t reads_ = 0, writes_ = 0;
    // Room for the largest per-frame rule set with margin (the room objects' 21 rules read 21
    // flags and write 32 objects).
    std::array<Read, 64> read_{};
    std::array<Write, 64> written_{};
};

} // namespace room
