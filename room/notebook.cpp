/*
 * Notes clues as their views come on screen and shows them as pages of pictures and lines.
 * onStart() reads the clue table and indexes it by stage and by item view; onUpdate() turns the
 * strips' positions into a pending clue and adds its name to the found list once its conditions
 * hold. fill() and Look() go back from those names to the clues, and both draw through
 * showPicture(). The found list lives in game::notebookPages, outside this component, so the page
 * number is checked against its present length.
 */
#include "room/notebook.h"

#include <algorithm>
#include <cstdio>

#include <toml++/toml.h>

#include "audio/audio_manager.h"
#include "core/notebook_pages.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "room/room_model.h"
#include "room/room_texts.h"
#include "room/rules.h"

namespace room {

namespace {

constexpr int kWindowSound = 8; // as the menu's other windows
constexpr float kSlideSeconds = 0.8f;

// Null passes through as null, so the helpers below accept scene fields that were left unset.
template <class T> T* on(engine::Object* o) {
    return o ? o->get<T>() : nullptr;
}

// Calls through only on a difference, so refilling a page does not touch objects already in the
// right state.
void setActive(engine::Object* o, bool active) {
    if (o && o->activeSelf() != active) o->setActive(active);
}

void setText(engine::Object* o, const std::string& text) {
    if (auto* t = on<engine::Text>(o)) t->text = text;
}

// A clue without a picture clears the old one and gets a fixed plain color, so nothing of the
// previous clue stays behind.
void copyPicture(engine::Object* to, const engine::Image* from) {
    auto* image = on<engine::Image>(to);
    if (!image) return;
    image->picture = from ? from->picture : std::string();
    image->color = from ? from->color : engine::Color{0.3f, 0.25f, 0.2f, 1};
}

} // namespace

void Notebook::onStart() {
    // Where the object stands at start is taken as its closed place; Close() slides back to it.
    closedX_ = object().localPosition().x;
    readClues();
    const RoomTexts& texts = roomTexts(runtime());
    setText(Title, texts.text("notebook.title"));
    setText(Empty, texts.text("notebook.empty"));
    // Makes the first onUpdate() look at the views, unless both strips really stand at x = 1.
    roomsAt_ = itemsAt_ = 1;
    pending_ = -1;
}

void Notebook::readClues() {
    clues_.clear();
    // Both tables are sized before the early returns, so clueShown() can index them even when the
    // file is missing or does not parse. Stages count from 1, hence the extra entry; -1 means no
    // clue.
    byStage_.assign(static_cast<std::size_t>(stageCount() + 1), -1);
    byView_.assign(itemViews().size(), -1);
    const std::string path = runtime().assetPath(kRoomTextsFile);
    if (path.empty()) return; // roomTexts says so
    toml::table doc;
    try {
        doc = toml::parse_file(path);
    } catch (const toml::parse_error&) {
        return; // roomTexts says where
    }
    const toml::table* notes = doc["note"].as_table();
    if (!notes) return;
    const RoomTexts& texts = roomTexts(runtime());
    for (const auto& [key, node] : *notes) {
        const toml::table* entry = node.as_table();
        if (!entry) continue;
        const std::string name(key.str());
        const std::string view = (*entry)["view"].value_or(std::string());
        const int noteLine = static_cast<int>(node.source().begin.line); // clang 14 captures no bindings
        const auto fault = [&](const std::string& what) {
            runtime().log(path + ":" + std::to_string(noteLine) + ": note." + name + " " + what);
        };
        // A stage setter's stage, or 0.
        const auto stageOf = [this](const std::string& setter) {
            int n = 0;
            const bool ok = setter.starts_with("STAGE") && std::sscanf(setter.c_str() + 5, "%d", &n) == 1 &&
                            n >= 1 && n <= stageCount();
            return ok ? n : 0;
        };
        Clue c;
        c.name = name;
        c.line = texts.text("note." + name);
        // A stage of 0 means the name is no stage setter, and it is then tried as an item view.
        if (const int stage = stageOf(view)) {
            char object[16];
            std::snprintf(object, sizeof object, "Stage%03d", stage);
            c.stage = stage;
            c.picture = on<engine::Image>(runtime().find(object));
            c.words = on<engine::Text>(runtime().find(std::string(object) + "Caption"));
        } else if (auto index = itemViewIndex(view)) {
            c.view = *index;
            c.picture = on<engine::Image>(runtime().find("View" + view + "Picture"));
            c.words = on<engine::Text>(runtime().find("View" + view + "Caption"));
        } else {
            fault("has no view the room shows: '" + view + "'");
            continue;
        }
        if (const std::string unless = (*entry)["unless"].value_or(std::string()); !unless.empty()) {
            // An object that is not found leaves unless null, so the fault is logged and the clue
            // is not held back by it.
            c.unless = runtime().find(unless);
            if (!c.unless) fault("waits for an object the room lacks: '" + unless + "'");
        }
        if (const toml::array* shows = (*entry)["shows"].as_array()) {
            for (const toml::node& n : *shows) {
                const std::string shown = n.value_or(std::string());
                if (const engine::Object* o = runtime().find(shown))
                    c.shows.push_back(o);
                else
                    fault("waits for an object the room lacks: '" + shown + "'");
            }
            // Surplus objects stay in the list: onUpdate() still waits for them, while
            // showPicture() lays out only the first kLayersPerPicture.
            if (c.shows.size() > static_cast<std::size_t>(kLayersPerPicture))
                fault("shows more objects than its picture can lay over it (" +
                      std::to_string(kLayersPerPicture) + ")");
        }
        // The place the clue will have once it is pushed below; entries without a view were
        // skipped earlier, so they take up no index.
        const int index = static_cast<int>(clues_.size());
        const auto noteOn = [&](std::vector<int>& by, int at, const std::string& where) {
            int& slot = by[static_cast<std::size_t>(at)];
            if (slot >= 0)
                fault("shares " + where + " with note." + clues_[static_cast<std::size_t>(slot)].name);
            else
                slot = index;
        };
        if (c.stage)
            noteOn(byStage_, c.stage, view);
        else
            noteOn(byView_, c.view, view);
        // Wider views that show the clue as plainly (the sill's numbers in the window's view): it
        // is noted there too, with the picture of its own view.
        if (const toml::array* seen = (*entry)["seen"].as_array()) {
            for (const toml::node& n : *seen) {
                const std::string other = n.value_or(std::string());
                if (const int stage = stageOf(other))
                    noteOn(byStage_, stage, other);
                else if (auto item = itemViewIndex(other))
                    noteOn(byView_, *item, other);
                else
                    fault("is seen on no view the room shows: '" + other + "'");
            }
        }
        clues_.push_back(std::move(c));
    }
}

bool Notebook::noted(const std::string& name) const {
    const auto& found = game::notebookPages(runtime()).found;
    return std::find(found.begin(), found.end(), name) != found.end();
}

// Found pages hold names, not indices, so a name may have no clue in the present file and give
// null. The pointer goes into clues_ and holds until readClues() runs again.
const Notebook::Clue* Notebook::clue(const std::string& name) const {
    for (const Clue& c : clues_)
        if (c.name == name) return &c;
    return nullptr;
}

// Index of the clue on the view now in front, or -1 if there is none or it is already noted. While
// the item strip is away from its closed place, the stage behind it is not considered.
int Notebook::clueShown() const {
    const int step = shippedRoom().stripStep;
    int index = -1;
    const int items = static_cast<int>(itemsAt_);
    if (items != itemsClosedX()) {
        // The division truncates towards zero, so with a step of 1000 an x of 300 also gives view
        // 0; the exact match with itemViewX() turns down a strip caught between views.
        const int view = items / step;
        if (view >= 0 && view < static_cast<int>(byView_.size()) && itemViewX(view) == items)
            index = byView_[static_cast<std::size_t>(view)];
    } else {
        const int rooms = static_cast<int>(roomsAt_);
        // With a step of 1000, x = -2000 gives 1 - (-2) = stage 3. So does -2500, which then
        // counts only if stageX(3) is exactly that.
        const int stage = 1 - rooms / step;
        if (stage >= 1 && stage <= stageCount() && stageX(stage) == rooms)
            index = byStage_[static_cast<std::size_t>(stage)];
    }
    if (index >= 0 && noted(clues_[static_cast<std::size_t>(index)].name)) return -1;
    return index;
}

// Looks only when a strip has moved, and then at one clue.
void Notebook::onUpdate() {
    if (!PanelRooms || !PanelItems) return;
    const float rooms = PanelRooms->localPosition().x, items = PanelItems->localPosition().x;
    if (rooms != roomsAt_ || items != itemsAt_) {
        roomsAt_ = rooms;
        itemsAt_ = items;
        pending_ = clueShown();
    }
    // The pending clue outlives the frame: while the strips rest, its conditions are tried again
    // each time, until they hold or a move replaces it.
    if (pending_ < 0) return;
    const Clue& c = clues_[static_cast<std::size_t>(pending_)];
    if (c.unless && c.unless->activeInHierarchy()) return;
    for (const engine::Object* shown : c.shows)
        if (!shown->activeInHierarchy()) return;
    // clueShown() has already ruled out noted names, so the clue is added once. The order of
    // finding becomes the order of the pages.
    game::notebookPages(runtime()).found.push_back(c.name);
    pending_ = -1;
}

int Notebook::pageCount() const {
    const int found = static_cast<int>(game::notebookPages(runtime()).found.size());
    // Rounds up: were there 6 cells a page, 13 clues would give 18 / 6 = 3 pages. No clues give 0,
    // raised to 1 so that page_ = 0 stays valid.
    return std::max(1, (found + kCellsPerPage - 1) / kCellsPerPage);
}

void Notebook::Open() {
    game::playSE(runtime(), kWindowSound);
    // Reopens at the page last read, or at the last page if there are now fewer.
    page_ = std::min(page_, pageCount() - 1);
    setActive(Large, false);
    fill();
    runtime().tween(object(), {0, 0, 0}, kSlideSeconds);
}

void Notebook::Close() {
    game::playSE(runtime(), kWindowSound);
    runtime().tween(object(), {closedX_, 0, 0}, kSlideSeconds);
}

void Notebook::PreviousPage() {
    if (page_ == 0) return;
    --page_;
    fill();
}

void Notebook::NextPage() {
    // The same bound by which fill() shows the Next button, so a call on the last page does
    // nothing.
    if (page_ + 1 >= pageCount()) return;
    ++page_;
    fill();
}

void Notebook::fill() {
    const auto& found = game::notebookPages(runtime()).found;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(page_ * kCellsPerPage) + i;
        const Clue* c = at < found.size() ? clue(found[at]) : nullptr;
        // A name without a clue hides its cell but still takes its place in the page and in the
        // page count.
        setActive(Cells[i], c != nullptr);
        if (!c) continue;
        // CellLayers is one flat list, kLayersPerPicture entries per cell: with 3 each, cell index
        // 2 uses entries 6 to 8.
        if (i < CellPictures.size()) showPicture(*c, CellPictures[i], CellLayers, i * kLayersPerPicture);
        if (i < CellLines.size()) setText(CellLines[i], c->line);
    }
    setActive(Empty, found.empty());
    setActive(Previous, page_ > 0);
    setActive(Next, page_ + 1 < pageCount());
    setText(PageLabel,
            found.empty() ? std::string() : std::to_string(page_ + 1) + " / " + std::to_string(pageCount()));
}

void Notebook::Look(int cell) {
    const auto& found = game::notebookPages(runtime()).found;
    // Cells count from 1: with 6 a page, cell 2 on page_ 1 is found[7]. A cell of 0 on the first
    // page would wrap to a huge index, but the cell >= 1 test comes first.
    const std::size_t at = static_cast<std::size_t>(page_ * kCellsPerPage + cell - 1);
    const Clue* c = cell >= 1 && at < found.size() ? clue(found[at]) : nullptr;
    if (!c) return;
    showPicture(*c, LargePicture, LargeLayers, 0);
    setText(LargeLine, c->line);
    // The words are read from the view's caption at this moment, not stored with the clue.
    setText(LargeWords, c->words ? c->words->text : std::string());
    setActive(Large, true);
}

// A shown object's picture keeps its place on the view: its rectangle in fractions of the view's
// is laid over the clue's picture at the same fractions. Placed quietly: the notebook traces
// nothing it lays out.
void Notebook::showPicture(const Clue& c, engine::Object* picture, const std::vector<engine::Object*>& layers,
                           std::size_t firstLayer) const {
    copyPicture(picture, c.picture);
    for (std::size_t k = 0; k < static_cast<std::size_t>(kLayersPerPicture); ++k) {
        engine::Object* layer = firstLayer + k < layers.size() ? layers[firstLayer + k] : nullptr;
        auto* image = on<engine::Image>(layer);
        if (!image) continue;
        const engine::Object* shown = k < c.shows.size() ? c.shows[k] : nullptr;
        const engine::Object* drawn = shown && shown->get<engine::Image>() ? shown : nullptr;
        // An object without an Image of its own is drawn by its first direct child that has one;
        // deeper descendants are not searched.
        if (shown && !drawn)
            for (const engine::Object* child : shown->children())
                if (child->get<engine::Image>()) {
                    drawn = child;
                    break;
                }
        // Layers without an object to show are switched off here, or they would keep the picture
        // of the clue drawn before.
        image->enabled = drawn && c.picture && picture;
        if (!image->enabled) continue;
        const engine::Rect view = c.picture->object().canvasRect(), r = drawn->canvasRect();
        const engine::Vec2 size = picture->size();
        // An empty view rectangle would make the fractions below divide by zero.
        if (view.w <= 0 || view.h <= 0) {
            image->enabled = false;
            continue;
        }
        const float fx = (r.x - view.x) / view.w, fy = (r.y - view.y) / view.h;
        const float fw = r.w / view.w, fh = r.h / view.h;
        layer->setSize({fw * size.x, fh * size.y});
        // Subtracting 0.5 measures from the picture's middle. With a view at x 100, 400 wide, and
        // an object at x 200, 100 wide, fx and fw are 0.25; on a picture 200 wide the layer is 50
        // wide and stands at (0.25 + 0.125 - 0.5) * 200 = -25.
        layer->placeQuietly({(fx + fw / 2 - 0.5f) * size.x, (fy + fh / 2 - 0.5f) * size.y, 0});
        image->picture = drawn->get<engine::Image>()->picture;
        image->color = drawn->get<engine::Image>()->color;
    }
}

// The contents stay as they are; Look() rewrites them before it shows Large again.
void Notebook::LookAway() {
    setActive(Large, false);
}

} // namespace room
