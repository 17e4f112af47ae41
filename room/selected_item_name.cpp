/*
 * Puts the name and picture of the selected inventory item on a label and an icon. The start hook
 * gathers the named forms under each ItemBar child into forms_; an update takes the first slot
 * whose flag is set and its last visible form. Label and icon are rewritten only when that form
 * differs from shown_, which points into forms_, so forms_ must stay unchanged between starts.
 */
#include "room/selected_item_name.h"

#include "core/flag_store.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "room/room_texts.h"

namespace room {

namespace {

constexpr int kFirstSelectionFlag = 11; // flag 10 + k: item k is selected

// Lists parents before their children, leaving out o itself; onUpdate relies on this order.
void collect(const engine::Object& o, std::vector<const engine::Object*>& out) {
    for (const engine::Object* child : o.children()) {
        out.push_back(child);
        collect(*child, out);
    }
}

} // namespace

void SelectedItemName::onStart() {
    label_ = object().get<engine::Text>();
    icon_ = Icon ? Icon->get<engine::Image>() : nullptr;
    if (icon_) icon_->enabled = false;
    prefix_ = roomTexts(runtime()).text("bar.inHand");
    shown_ = nullptr;
    frameHookOnChange(); // the item in hand changes with a flag or an icon shown or hidden
    forms_.clear();
    if (!ItemBar) return;
    for (const engine::Object* slot : ItemBar->children()) {
        std::vector<const engine::Object*> inside;
        collect(*slot, inside);
        std::vector<Form> forms;
        for (const engine::Object* o : inside)
            if (auto* name = o->get<ItemName>()) forms.push_back({o, o->get<engine::Image>(), &name->text});
        // A child without names takes no number: if only the second and third have them, they
        // answer to flags 11 and 12.
        if (!forms.empty()) forms_.push_back(std::move(forms));
    }
}

void SelectedItemName::onUpdate() {
    if (!label_) return;
    const Form* inHand = nullptr;
    const game::FlagManager* flags = nullptr; // looked up once, at the first slot
    for (std::size_t k = 0; k < forms_.size(); ++k) {
        if (!flags) flags = &game::FlagManager::Get(runtime());
        if (!flags->get(kFirstSelectionFlag + static_cast<int>(k))) continue;
        for (const Form& f : forms_[k])
            if (f.icon->activeInHierarchy()) inHand = &f;
        // Later slots are ignored even if this one shows no form, which counts as nothing in hand.
        break;
    }
    if (inHand == shown_) return;
    shown_ = inHand;
    label_->text = inHand ? prefix_ + runtime().localised(*inHand->name) : std::string();
    if (!icon_) return;
    icon_->enabled = inHand && inHand->picture;
    if (inHand && inHand->picture) {
        icon_->picture = inHand->picture->picture;
        icon_->color = inHand->picture->color;
    }
}

} // namespace room
