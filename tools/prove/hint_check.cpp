/*
 * Checks the hint book against recorded walkthroughs by asking it, at each state, which step it
 * would show. The constructor loads the book, walkthroughs are then added, and faults() compares
 * them all. It needs the whole set first, because a hint may be justified by a different
 * walkthrough.
 */
#include "tools/prove/hint_check.h"

#include "engine/content.h"
#include "ui/hint_book.h"

namespace prove {

namespace {
constexpr const char* kHintFile = "room1_hints.toml";
} // namespace

// A missing file or a HintError does not escape: book_ stays null, steps() gives 0 and faults()
// reports error_ as its single line.
HintCheck::HintCheck(const std::vector<std::string>& contentDirs) {
    const std::string path = engine::ContentFolders(contentDirs).find(kHintFile);
    if (path.empty()) {
        error_ = std::string(kHintFile) + ": not in the content folders";
        return;
    }
    try {
        book_ = std::make_unique<game::HintBook>(game::HintBook::load(path));
    } catch (const game::HintError& e) {
        error_ = e.what();
    }
}

// Defined here because the unique_ptr needs the complete HintBook to delete it.
HintCheck::~HintCheck() = default;

std::size_t HintCheck::steps() const {
    return book_ ? book_->steps().size() : 0;
}

// Needs a loaded book and a walk that is not empty. The search starts after `from`, so a step
// already taken there does not count by itself.
bool HintCheck::leadsOn(const std::vector<StateKey>& walk, std::size_t from,
                        const game::HintStep& step) const {
    for (std::size_t j = from + 1; j < walk.size(); ++j)
        if (step.taken([&](int n) { return walk[j].flag(n); })) return true;
    // The hint for the way out: still the one shown when the last move is made.
    const game::HintStep* last = book_->next([&](int n) { return walk.back().flag(n); });
    return last && last->done == step.done;
}

std::vector<std::string> HintCheck::faults() const {
    if (!book_) return {"hints: " + error_};
    std::vector<std::string> out;
    for (std::size_t w = 0; w < walks_.size(); ++w) {
        const auto& walk = walks_[w];
        for (std::size_t i = 0; i < walk.size(); ++i) {
            const StateKey& at = walk[i];
            const game::HintStep* step = book_->next([&](int n) { return at.flag(n); });
            const std::string where =
                "walkthrough " + std::to_string(w + 1) + ", move " + std::to_string(i + 1);
            if (!step) {
                out.push_back("hints: no hint before " + where);
                continue;
            }
            bool leads = leadsOn(walk, i, *step);
            // Past the fork the hint may point the other way out: a step the other walkthrough
            // takes after the fork.
            for (const auto& other : walks_) {
                // Counts the leading states both walks share. If they share states 0 to 2, fork is
                // 3, and from i = 3 on the other walk is searched from its own state 3. Compared
                // with itself, a walk gives fork = its size, which i never reaches.
                std::size_t fork = 0;
                while (fork < other.size() && fork < walk.size() && other[fork] == walk[fork])
                    ++fork;
                if (!leads && fork > 0 && i >= fork) leads = leadsOn(other, fork - 1, *step);
            }
            if (!leads)
                out.push_back("hints: before " + where + " the hint at " + book_->file() + ":" +
                              std::to_string(step->line) + " leads nowhere on the shortest walkthroughs");
        }
    }
    return out;
}

} // namespace prove
