/*
 * Gives the registry each room component under a name, with the fields and operations that can be
 * reached by name. Control enters at registerRoom, which finds the rule file and the model folder,
 * then has the rules compiled and passed to one RoomTypes helper. For a rule-driven type the
 * helper joins the operations written here with the handlers that the rule file holds for an owner
 * of the same name. The model folder must be set before types are added, and the closing checks
 * rely on the names gathered while adding them.
 */
#include "room/register.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "engine/content.h"
#include "engine/registry.h"
#include "room/combination_lock.h"
#include "room/covered_icon.h"
#include "room/flag_picture.h"
#include "room/icon_show_del.h"
#include "room/image_del.h"
#include "room/item_icon.h"
#include "room/item_waku.h"
#include "room/move_about_items.h"
#include "room/moves.h"
#include "room/notebook.h"
#include "room/room_model.h"
#include "room/rules.h"
#include "room/selected_item_name.h"
#include "room/tap_answer.h"
#include "room/timed_sequence.h"

namespace room {

namespace {

using engine::Object;
template <class T> using Builder = engine::TypeBuilder<T>;
using Names = std::vector<std::string>;

// The two strip names are compared with field names in both add and bind, and a field with either
// name is never given an object place.
constexpr std::string_view kRoomStrip = "PanelRooms";
constexpr std::string_view kItemStrip = "PanelItems";

// "Kesi", 1, 3 -> Kesi1, Kesi2, Kesi3
Names numbered(std::string_view stem, int first, int last) {
    // Both ends are included, and a last below first gives an empty list, so a model with no such
    // objects simply adds no fields.
    Names out;
    for (int n = first; n <= last; ++n)
        out.push_back(std::string(stem) + std::to_string(n));
    return out;
}

// Takes the left list by value, so the caller's list stays as it was. The order of the result
// matters, since fields are registered and given places in list order.
Names operator+(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pads the number to at least three digits: 7 has one digit, so 3 - 1 = 2 zeros give STAGE007,
// while 142 gets none. The min keeps the unsigned subtraction from wrapping on four digits, so
// 1000 becomes STAGE1000.
std::string stageName(int stage) {
    std::string digits = std::to_string(stage);
    return "STAGE" + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

// The one setter routine behind every named stage and item-view setter of every owner.
template <class T> void addStageSetters(Builder<T>& b, std::span<const int> stages) {
    // The lambda copies the stage number, because the operation is called long after this loop has
    // ended.
    for (int stage : stages)
        b.op(stageName(stage), std::function<void(T&)>([stage](T& c) { c.showStage(stage); }));
}

// Stages count from 1 up to and including the last, unlike the item views below, which are
// numbered from 0.
template <class T> void addAllStageSetters(Builder<T>& b) {
    for (int stage = 1; stage <= stageCount(); ++stage)
        b.op(stageName(stage), std::function<void(T&)>([stage](T& c) { c.showStage(stage); }));
}

// The operation takes the view's own name, and showItemView receives its index in strip order, so
// the first name in the list maps to 0. Reordering the views therefore changes the numbers but not
// the names.
template <class T> void addItemViewSetters(Builder<T>& b) {
    auto views = itemViews();
    for (std::size_t view = 0; view < views.size(); ++view)
        b.op(views[view], std::function<void(T&)>([v = static_cast<int>(view)](T& c) { c.showItemView(v); }));
}

// An object field kept at `place`; a destroyed object reads as missing from then on.
template <class T> void addObjectField(Builder<T>& b, const std::string& name, std::size_t place) {
    b.objectField(
        name, [place](T& c, Object* o) { c.setObjectField(place, o); },
        [place](const T& c) { return c.objectField(place); });
}

// Adds the rule-driven types and remembers which names it added and which of them are locks. The
// checks at the end compare the rule file with these two sets, so a type put straight into the
// registry counts as unknown there and may not have rules.
class RoomTypes {
  public:
    RoomTypes(engine::Registry& r, std::shared_ptr<const RuleProgram> program, std::string file)
        : registry_(r), program_(std::move(program)), file_(std::move(file)) {}

    // Adds type T: its scene-set fields in order (the strips by name; every other name is an
    // object field that its rules may show or hide), then its own fields and operations, then
    // one operation per rule handler of the owner of the same name.
    template <class T, class Own> void add(const std::string& name, const Names& fields, Own own) {
        std::vector<std::size_t> places;
        // bind runs before the type is registered, so a rule slot without a matching field is
        // refused while the registry still lacks the type. The factory holds the shared rules, and
        // every instance it makes gets the same ones.
        auto rules = bind(name, fields, places);
        auto b = registry_.add<T>(name, [rules] { return std::make_unique<T>(rules); });
        // Counts object fields only. bind skips the strips by the same test, so
        // places[objectIndex] belongs to the current field wherever a strip stands in the list;
        // ItemWaku, for one, has its strip last.
        std::size_t objectIndex = 0;
        for (const std::string& field : fields) {
            if (field == kRoomStrip)
                b.field(field, &T::PanelRooms);
            else if (field == kItemStrip)
                b.field(field, &T::PanelItems);
            else
                addObjectField(b, field, places[objectIndex++]);
        }
        // The type's own operations go in before the handlers, so that the name check below can
        // see them and refuse a handler that would clash.
        own(b);
        // A type without rules is complete at this point, with its fields and its own operations.
        if (!rules->owner) return;
        const engine::TypeInfo& type = b.info();
        // Each handler becomes an operation that carries only the handler's id, and runRule on the
        // instance does the work.
        for (HandlerId handler : rules->owner->handlers) {
            std::string op(program_->handlerName(handler));
            if (type.op(op))
                refuse("rule handler " + name + "." + op + " has the name of one of its own operations");
            b.op(op, std::function<void(T&)>([handler](T& c) { c.runRule(handler); }));
        }
    }

    template <class T> void add(const std::string& name, const Names& fields) {
        add<T>(name, fields, [](Builder<T>&) {});
    }

    // A lock: PanelRooms, boxButton, boxPicture; a dial operation per dial of its lock row and
    // the answer button; a public stage setter where the lock has one.
    template <class T> void addLock(const std::string& name, std::vector<int> publicStages) {
        // Unlike other types, a lock must have an owner with a lock row in the rule file, since
        // the number of dials comes from there.
        const RuleOwner* owner = program_->findOwner(name);
        if (!owner || !owner->lock) refuse("no lock row for " + name);
        const int dials = program_->lock(*owner->lock).dials;
        locks_.insert(name);
        // The strip is the only field passed to add, so bind refuses a lock whose rules name an
        // object slot. The button and picture are bound as plain members instead. Capturing by
        // reference is fine here because add calls the lambda before it returns.
        add<T>(name, {std::string(kRoomStrip)}, [&](Builder<T>& b) {
            b.field("boxButton", &T::boxButton).field("boxPicture", &T::boxPicture);
            // Dials count from 1: a lock row with 4 dials gives PushBotton1 to PushBotton4, each
            // passing its own number to the one PushBotton method.
            for (int k = 1; k <= dials; ++k)
                b.op("PushBotton" + std::to_string(k),
                     std::function<void(T&)>([k](T& c) { c.PushBotton(k); }));
            b.op("AnswerButton", &T::AnswerButton);
            addStageSetters(b, publicStages);
        });
    }

    // A timed sequence: its object fields and public stage setters come from the room model.
    template <class T> void addSequence(const std::string& name) {
        // The returned pointer leads into the shipped model, which lives until the program ends,
        // so the lambda below can read the stages through it.
        const RoomModel::Sequence* s = shippedRoom().sequence(name);
        if (!s) refuse("the room model has no sequence " + name);
        add<T>(name, Names{std::string(kRoomStrip)} + s->fields,
               [&](Builder<T>& b) { addStageSetters(b, s->stages); });
    }

    // Every service the file asks for must be one the room's components serve.
    void checkServices() const {
        // This error names the line of the request itself, whereas refuse can only name the file.
        for (const ServiceRequest& r : program_->serviceRequests())
            if (!RuleComponent::offers(r.service, r.request))
                throw RuleError(file_ + ":" + std::to_string(r.line) + ": no service '" + r.service + " " +
                                r.request + "'");
    }

    // Every owner in the file must be a room type, and only lock types may have lock rows.
    void checkEveryOwnerIsUsed() const {
        // Catches a misspelled owner, whose rules would otherwise be compiled and never run. It is
        // meaningful only once every type has been added.
        for (const RuleOwner& owner : program_->owners()) {
            if (!known_.count(owner.name)) refuse("rules for " + owner.name + ", which is no room component");
            if (owner.lock && !locks_.count(owner.name))
                refuse("lock row for " + owner.name + ", which is no lock");
        }
    }

  private:
    [[noreturn]] void refuse(const std::string& message) const { throw RuleError(file_ + ": " + message); }

    // The type's rules, and where each object field is stored: a field that the rules name at
    // its rule slot, every other one after the slots (`places`, in field order).
    std::shared_ptr<const OwnerRules> bind(const std::string& type, const Names& fields,
                                           std::vector<std::size_t>& places) {
        // The owner pointer leads into the program, so the program is stored beside it and stays
        // alive as long as any instance holds these rules.
        auto rules = std::make_shared<OwnerRules>();
        rules->program = program_;
        rules->owner = program_->findOwner(type);
        const Names noSlots;
        const Names& slots = rules->owner ? rules->owner->slots : noSlots;
        Names objects;
        for (const std::string& field : fields)
            if (field != kRoomStrip && field != kItemStrip) objects.push_back(field);
        // Each slot the rules use must be one of the type's object fields. The reverse is not
        // required, as a field may go unnamed by any rule.
        for (const std::string& slot : slots)
            if (std::find(objects.begin(), objects.end(), slot) == objects.end())
                refuse(type + " has no object field " + slot + " for its rules");
        // Rule slots keep their indexes and other fields follow. With slots {C, A} and object
        // fields A, B, C, A is found at 1, B gets the first free place, 2, and C is found at 0, so
        // places becomes {1, 2, 0}.
        std::size_t unnamed = slots.size();
        for (const std::string& field : objects) {
            auto it = std::find(slots.begin(), slots.end(), field);
            places.push_back(it != slots.end() ? static_cast<std::size_t>(it - slots.begin()) : unnamed++);
        }
        // Counts rule slots and unnamed fields together, since every slot was just shown to be a
        // field.
        rules->objectFields = objects.size();
        if (rules->owner) {
            // Looked up once per type, so instances need not search for these two handlers by
            // name.
            rules->start = program_->find(type, "Start");
            rules->update = program_->find(type, "Update");
        }
        known_.insert(type);
        return rules;
    }

    engine::Registry& registry_;
    std::shared_ptr<const RuleProgram> program_;
    std::string file_;
    std::set<std::string, std::less<>> known_;
    std::set<std::string, std::less<>> locks_;
};

} // namespace

// Item, icon, Kesi and sequence counts come from the model, so an added item or sequence gets its
// fields or type without a change here. An error partway leaves the types added so far in the
// registry.
void registerRoomTypes(engine::Registry& r, std::shared_ptr<const RuleProgram> program,
                       const std::string& fileName) {
    RoomTypes t(r, std::move(program), fileName);

    const RoomModel& model = shippedRoom();
    const int items = model.itemCount();
    t.add<Moves>("Moves", Names{"PanelRooms", "PanelItems"} + numbered("Waku", 1, items),
                 [](Builder<Moves>& b) {
                     addAllStageSetters(b);
                     addItemViewSetters(b);
                     b.op("Save", &Moves::Save);
                 });
    t.add<ItemWaku>("ItemWaku", numbered("Waku", 1, items) + Names{"PanelItems"});
    t.add<IconShowDel>("IconShowDel", numbered("Item", 1, items));
    t.add<ItemIcon>("ItemIcon", model.iconVariants);
    t.add<MoveAboutItems>("MoveAboutItems", {"PanelItems"},
                          [](Builder<MoveAboutItems>& b) { addItemViewSetters(b); });
    t.add<ImageDel>("ImageDel", numbered("Kesi", 1, model.kesiCount));

    t.addLock<CombinationLock>("Braskbox1Answer", {});
    t.addLock<CombinationLock>("Braskbox2Answer", {});
    t.addLock<CombinationLock>("Braskbox3Answer", {});
    t.addLock<CombinationLock>("Braskbox4Answer", {});
    t.addLock<CombinationLock>("Braskbox5Answer", {142});

    // The sequence names come from the model too, so the lookup in addSequence finds each of them.
    for (const RoomModel::Sequence& sequence : model.sequences)
        t.addSequence<TimedSequence>(sequence.name);

    r.add<ItemName>("ItemName").field("text", &ItemName::text);
    r.add<SelectedItemName>("SelectedItemName")
        .field("ItemBar", &SelectedItemName::ItemBar)
        .field("Icon", &SelectedItemName::Icon);

    r.add<TapAnswer>("TapAnswer")
        .field("PanelRooms", &TapAnswer::PanelRooms)
        .field("PanelItems", &TapAnswer::PanelItems)
        .field("Words", &TapAnswer::Words)
        .field("shownSeconds", &TapAnswer::shownSeconds)
        .field("fadeSeconds", &TapAnswer::fadeSeconds);
    r.add<HotspotAnswer>("HotspotAnswer")
        .field("line", &HotspotAnswer::line)
        .field("inHandToo", &HotspotAnswer::inHandToo)
        .field("changed", &HotspotAnswer::changed)
        .field("onceLine", &HotspotAnswer::onceLine)
        .field("onceFlag", &HotspotAnswer::onceFlag)
        .op("Before", &HotspotAnswer::Before)
        .op("After", &HotspotAnswer::After);
    r.add<SequenceHold>("SequenceHold")
        .field("Held", &SequenceHold::Held)
        .field("Cue", &SequenceHold::Cue)
        .field("cueDelaySeconds", &SequenceHold::cueDelaySeconds)
        .field("cueTurnSpeed", &SequenceHold::cueTurnSpeed);
    r.add<CoveredIcon>("CoveredIcon");
    r.add<FlagPicture>("FlagPicture").field("flag", &FlagPicture::flag).field("clear", &FlagPicture::clear);
    r.add<Notebook>("Notebook")
        .field("PanelRooms", &Notebook::PanelRooms)
        .field("PanelItems", &Notebook::PanelItems)
        .field("Cells", &Notebook::Cells)
        .field("CellPictures", &Notebook::CellPictures)
        .field("CellLines", &Notebook::CellLines)
        .field("CellLayers", &Notebook::CellLayers)
        .field("Title", &Notebook::Title)
        .field("Empty", &Notebook::Empty)
        .field("PageLabel", &Notebook::PageLabel)
        .field("Previous", &Notebook::Previous)
        .field("Next", &Notebook::Next)
        .field("Large", &Notebook::Large)
        .field("LargePicture", &Notebook::LargePicture)
        .field("LargeLine", &Notebook::LargeLine)
        .field("LargeWords", &Notebook::LargeWords)
        .field("LargeLayers", &Notebook::LargeLayers)
        .op("Open", &Notebook::Open)
        .op("Close", &Notebook::Close)
        .op("PreviousPage", &Notebook::PreviousPage)
        .op("NextPage", &Notebook::NextPage)
        .op("Look", &Notebook::Look)
        .op("LookAway", &Notebook::LookAway);

    // Both checks come after the last add, because an owner whose type had not been added yet
    // would be refused.
    t.checkEveryOwnerIsUsed();
    t.checkServices();
}

void registerRoomTypes(engine::Registry& r, const std::string& rulesPath) {
    // The path serves both to load the file and to label errors found later, when the rules are
    // matched with the types.
    registerRoomTypes(r, std::make_shared<const RuleProgram>(loadRuleFile(rulesPath)), rulesPath);
}

} // namespace room

namespace game {

// Fails at once when the rule file is in none of the content folders, and lists those folders in
// the message.
void registerRoom(engine::Registry& r, const engine::ContentFolders& content) {
    std::string path = content.find(room::kRoomRulesFile);
    if (path.empty())
        throw room::RuleError(std::string(room::kRoomRulesFile) + ": not in the content folders (" +
                              content.describe() + ")");
    // The room's model from the same folders; without one there, the model beside the rules.
    const std::string stages = content.find(std::string(room::kRoomModelFolder) + "/stages.toml");
    // This must come before the types are registered, because registration asks for the model and
    // the model is read just once.
    if (!stages.empty()) room::setShippedRoomDir(std::filesystem::path(stages).parent_path().string());
    room::registerRoomTypes(r, path);
}

} // namespace game
