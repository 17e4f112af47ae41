/*
 * Loads a hint book at scene start and, on each request, asks it for the current step and writes
 * one tier of that step to the text. If loading fails, book_ stays null and ShowHint() returns
 * without touching the text.
 */
#include "ui/hint_box.h"

#include "core/endings_seen.h"
#include "core/flag_store.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "ui/hint_book.h"

namespace game {

HintBox::HintBox() = default;
// Defined here, where HintBook is complete, because unique_ptr cannot delete a type that is only
// forward-declared.
HintBox::~HintBox() = default;

void HintBox::onStart() {
    const std::string path = runtime().assetPath(hintFile);
    if (path.empty()) {
        runtime().log(hintFile + ": not in the content folders; the hint window shows no hints");
        return;
    }
    try {
        book_ = std::make_unique<HintBook>(HintBook::load(path));
    } catch (const HintError& e) {
        runtime().log(std::string(e.what()) + "; the hint window shows no hints");
    }
}

void HintBox::ShowHint() {
    if (!book_) return;
    auto& text = engine::require(object().get<engine::Text>(), runtime(), "");
    const FlagManager& flags = FlagManager::Get(runtime());
    engine::Runtime& rt = runtime();
    const HintStep* step = book_->next([&flags](int n) { return flags.get(n); },
                                       [&rt](const std::string& ending) { return endingSeen(rt, ending); });
    const auto language = static_cast<std::size_t>(hintLanguage(runtime().device().language));
    if (!step) {
        // Forgetting the step makes the next one found start at tier 0.
        shown_ = nullptr;
        text.text = book_->noneLeft()[language];
        return;
    }
    // The same step again moves one tier on and wraps after the last; tier_ counts from 0, so tier
    // 0 is displayed as "1/".
    tier_ = step == shown_ ? (tier_ + 1) % kHintTiers : 0;
    shown_ = step;
    text.text = std::to_string(tier_ + 1) + "/" + std::to_string(kHintTiers) + "  " +
                step->tiers[static_cast<std::size_t>(tier_)][language];
}

} // namespace game
