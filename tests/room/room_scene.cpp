/*
 * Builds a scene description in TOML from the registered field lists of the room types and runs a
 * runtime over it for the tests. The registry and the rule program are made on first use.
 * roomSceneText reads both, objectFor picks the object name for a reference field, and config
 * points the runtime at the folder the scenes were written to. The RoomScene constructor attaches
 * the trace recorder before it loads the room and then drops what the load recorded. Its helpers
 * act on that one runtime and share the recorded lines.
 */
#include "tests/room/room_scene.h"

#include <memory>
#include <set>
#include <sstream>

#include "backends/headless/simulated_ads.h"
#include "core/flag_store.h"
#include "room/register.h"
#include "tests/common/content.h"
#include "tests/common/files.h"
#include "tests/common/lookup.h"

namespace room::test {

namespace {

// The room's shared references: one object each for every component that names them.
bool sharedField(std::string_view field) {
    // Six characters admit Waku1 up to Waku10; a longer name that starts with Waku gets the
    // ordinary naming in objectFor.
    return field == "PanelRooms" || field == "PanelItems" || (field.starts_with("Waku") && field.size() <= 6);
}

// Nothing is escaped, so the text must hold no quotes or backslashes.
std::string tomlString(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A separator goes in once out is longer than the opening bracket, so no items give [].
std::string list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const auto& item : items)
        out += (out.size() > 1 ? ", " : "") + tomlString(item);
    return out + "]";
}

std::string roomSceneText() {
    const engine::Registry& r = roomRegistry();
    std::ostringstream objects, components;
    std::set<std::string> made;
    const auto object = [&](const std::string& name, std::string_view extra = "") {
        // The first request for a name wins and later ones return early, extra lines included. The
        // strips, Kesi1 and Kesi2 are therefore made before the loop over the types reaches them.
        if (!made.insert(name).second) return;
        objects << "[[object]]\nname = " << tomlString(name) << "\n" << extra;
    };

    objects << "[[object]]\nname = \"Flags\"\n  [[object.component]]\n  type = \"FlagManager\"\n"
            << "[[object]]\nname = \"Fader\"\n  [[object.component]]\n  type = \"FadeManager\"\n";
    objects << "[[object]]\nname = \"Sound\"\n  [[object.component]]\n  type = \"AudioSource\"\n"
            << "  [[object.component]]\n  type = \"AudioManager\"\n  AudioSource_SE = \"Sound\"\n  clip = "
            << list(testsupport::roomSoundClips()) << "\n";
    // The strips where the room expects them; rule 1's objects start hidden so it shows.
    object("PanelRooms", "position = [0, 0]\n");
    object("PanelItems", "position = [-2500, 0]\n");
    object("Kesi1", "active = false\n");
    object("Kesi2", "active = false\n");

    for (const std::string& typeName : kRoomTypes) {
        // Dereferenced unchecked: each name in kRoomTypes must be registered.
        const engine::TypeInfo& type = *r.find(typeName);
        components << "[[object]]\nname = " << tomlString(typeName)
                   << "\n  [[object.component]]\n  type = " << tomlString(typeName) << "\n";
        for (const engine::FieldInfo& field : type.fields) {
            components << "  " << field.name << " = ";
            if (field.kind == engine::FieldKind::ObjectRef) {
                std::string name = objectFor(typeName, field.name);
                object(name);
                components << tomlString(name) << "\n";
            } else if (field.name == "boxButton") {
                std::vector<std::string> buttons;
                // The rule file's lock row sets the number of buttons. A type with a boxButton
                // field must have an owner with a lock, since neither lookup is checked.
                const int dials = roomProgram().lock(*roomProgram().findOwner(typeName)->lock).dials;
                for (int d = 0; d < dials; ++d) {
                    buttons.push_back(dialButton(typeName, d));
                    object(buttons.back(), "  [[object.component]]\n  type = \"Image\"\n  picture = " +
                                               tomlString(dialPicture(0)) + "\n");
                }
                components << list(buttons) << "\n";
            } else if (field.name == "boxPicture") {
                std::vector<std::string> pictures;
                const int values = roomProgram().lock(*roomProgram().findOwner(typeName)->lock).values;
                // Picture v lands at index v, so a lock with three values gets digit0, digit1 and
                // digit2.
                for (int v = 0; v < values; ++v)
                    pictures.push_back(dialPicture(v));
                components << list(pictures) << "\n";
            } else {
                // Marks the running test as failed but does not stop the building.
                ADD_FAILURE() << typeName << "." << field.name << ": a field the test room cannot fill";
            }
        }
    }
    return objects.str() + components.str();
}

// The scenes live in a folder of this process's own, removed when the program ends.
class SceneFolder {
  public:
    SceneFolder() {
        write(kRoomScene, roomSceneText());
        for (const char* name : {kOtherScene, "ending1", "ending2"})
            write(name, "[[object]]\nname = \"" + std::string(name) + "_Root\"\n");
    }
    std::string path() const { return dir_.path(); }

  private:
    void write(const std::string& scene, const std::string& text) { dir_.write(scene + ".toml", text); }
    testsupport::TempDir dir_;
};

engine::RuntimeConfig config() {
    // Written when the first fixture is constructed and used by the later ones too.
    static const SceneFolder folder;
    engine::RuntimeConfig c;
    c.contentDirs = {folder.path()};
    return c;
}

} // namespace

const engine::Registry& roomRegistry() {
    static const std::unique_ptr<engine::Registry> registry = testsupport::makeRoomRegistry();
    return *registry;
}

const RuleProgram& roomProgram() {
    static const RuleProgram program = loadRuleFile(testsupport::kRoomRulesPath);
    return program;
}

// Counts the room types that have the field. Race1 belongs to one type and stays Race1, while Bed1
// occurs in three and becomes BraskAnime6_Bed1 for BraskAnime6.
std::string objectFor(std::string_view type, std::string_view field) {
    if (sharedField(field)) return std::string(field);
    int owners = 0;
    for (const std::string& other : kRoomTypes)
        if (roomRegistry().find(other)->field(field)) ++owners;
    return owners > 1 ? std::string(type) + "_" + std::string(field) : std::string(field);
}

std::string dialPicture(int value) {
    return "digit" + std::to_string(value);
}

std::string dialButton(std::string_view lock, int dial) {
    // Dials count from 0 but names from 1: dial 0 of Braskbox1Answer is Braskbox1Answer_Dial1.
    return std::string(lock) + "_Dial" + std::to_string(dial + 1);
}

// The scene text comes from roomRegistry even when another registry is passed in.
RoomScene::RoomScene(const engine::Registry& registry) : rt(registry, config()) {
    backends::installSimulatedAds(rt); // as the app does
    rt.trace().attach([this](std::string_view text) { lines.push_back({rt.time(), std::string(text)}); });
    rt.loadScene(kRoomScene);
    lines.clear();
}

void RoomScene::call(std::string_view binding) {
    rt.run(rt.registry().parseBinding(binding), nullptr);
}

void RoomScene::setFlags(const std::vector<int>& flags, bool on) {
    for (int n : flags)
        game::FlagManager::Get(rt).set(n, on);
}

bool RoomScene::flag(int n) {
    return game::FlagManager::Get(rt).get(n);
}

void RoomScene::reload() {
    rt.loadScene(kRoomScene);
}

void RoomScene::newGame() {
    // Flags go first because the starting room reads them; a leftover 124 would resume at its
    // stage.
    game::FlagManager::Get(rt).ResetFlags();
    reload();
}

void RoomScene::frames(int n) {
    for (int i = 0; i < n; ++i)
        rt.frame();
}

void RoomScene::wait(double seconds) {
    const double until = rt.time() + seconds;
    // The tolerance keeps rounding in the summed frame times from costing an extra frame.
    while (rt.time() < until - 1e-9)
        rt.frame();
}

engine::Object& RoomScene::object(std::string_view name) {
    return testsupport::objectNamed(rt, name);
}

std::vector<std::string> RoomScene::take() {
    std::vector<std::string> out;
    // The times are lost here; a test that needs them must read lines before calling take.
    for (auto& line : lines)
        out.push_back(std::move(line.text));
    lines.clear();
    return out;
}

} // namespace room::test
