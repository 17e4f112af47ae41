// The room scene as it ships (content/room1.toml): its strips, views, start states and wiring,
// and the walkthroughs of tests/scripts played as a player would, one visible tap at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "backends/headless/driver.h"
#include "backends/headless/simulated_ads.h"
#include "core/flag_store.h"
#include "core/game.h"
#include "core/notebook_pages.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "room/rule_component.h"
#include "room/rules.h"
#include "room/tap_answer.h"
#include "tests/common/content.h"
#include "tests/common/files.h"
#include "tests/common/lookup.h"

namespace {

const std::string kContent = ESCAPE_CONTENT_DIR;
const std::string kScripts = std::string(ESCAPE_TEST_DIR) + "/scripts";

using testsupport::readFile;

std::string stageName(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Stage%03d", n);
    return buf;
}

const engine::Registry& registry() {
    static engine::Registry r = [] {
        engine::Registry reg;
        game::registerGame(reg, testsupport::gameContent());
        return reg;
    }();
    return r;
}

// The room's public handlers, read from the rule file: every Owner.Operation header except the
// hooks (Start, Update) and the operations other rows call or schedule, and for each lock row
// its dial buttons and answer button.
std::vector<std::string> publicHandlers() {
    std::istringstream in(readFile(kContent + "/room1.rules"));
    std::vector<std::string> headers;
    std::set<std::string> internal;
    const std::regex header(R"(^(\w+)\.(\w+)\s*$)");
    const std::regex lockRow(R"(^lock\s+(\w+)\s+dials\s+(\d+))");
    const std::regex calls(R"(\b(?:call|after\s+[\d.]+)\s+(\w+))");
    std::string owner;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::smatch m;
        if (line.empty() || line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!std::isspace(static_cast<unsigned char>(line[0]))) {
            owner.clear();
            if (std::regex_search(line, m, lockRow)) {
                for (int k = 1; k <= std::stoi(m[2]); ++k)
                    headers.push_back(m[1].str() + ".PushBotton" + std::to_string(k));
                headers.push_back(m[1].str() + ".AnswerButton");
            } else if (std::regex_search(line, m, header)) {
                owner = m[1];
                if (m[2] != "Start" && m[2] != "Update") headers.push_back(m[1].str() + "." + m[2].str());
            }
            continue;
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), calls); it != std::sregex_iterator();
             ++it)
            internal.insert(owner + "." + (*it)[1].str());
    }
    std::vector<std::string> out;
    for (auto& h : headers)
        if (!internal.count(h)) out.push_back(h);
    return out;
}

// The first component of that type in a scene file.
const toml::table* componentOfType(const toml::table& doc, std::string_view type) {
    for (auto& node : *doc["object"].as_array())
        if (auto* comps = node.as_table()->get_as<toml::array>("component"))
            for (auto& cn : *comps)
                if (cn.as_table()->get("type")->value_or(std::string()) == type) return cn.as_table();
    return nullptr;
}

class Room1Scene : public ::testing::Test {
  protected:
    Room1Scene() : rt(registry(), config()) {
        backends::installSimulatedAds(rt); // as the app does
        rt.trace().attach([this](std::string_view line) { trace.emplace_back(line); });
        rt.loadScene("room1");
    }
    ~Room1Scene() override { rt.trace().attach(nullptr); }

    static engine::RuntimeConfig config() {
        engine::RuntimeConfig c;
        c.contentDirs = {ESCAPE_GENERATED_DIR, kContent};
        return c;
    }

    engine::Object& object(std::string_view name) { return testsupport::objectNamed(rt, name); }
    void setFlag(int n, bool on = true) { registry().flagSet("flags")->set(rt, n, on); }
    // Runs Type.Operation on the active component of that type, as the driver's `call` does.
    void call(std::string_view binding) {
        engine::Binding b = registry().parseBinding(binding);
        rt.run(*rt.findActive(*b.type), *b.op);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.frame();
    }
    static bool descends(const engine::Object& o, const engine::Object& ancestor) {
        for (const engine::Object* p = &o; p; p = p->parent())
            if (p == &ancestor) return true;
        return false;
    }

    // Every binding of every button, as "Type.Operation", with the buttons that carry it.
    std::map<std::string, std::vector<std::string>> bindings() {
        std::map<std::string, std::vector<std::string>> out;
        rt.forEachInOrder([&](engine::Object& o) {
            if (auto* b = o.get<engine::Button>())
                for (auto& binding : b->onTap)
                    out[binding.type->name + "." + binding.op->name].push_back(o.name());
        });
        return out;
    }

    // Why a player could not tap this object now, or "" when they could: it must be shown, lie
    // on the screen between the banners, be the topmost button at its centre, and no opaque
    // picture drawn later may cover that centre.
    std::string whyNotTappable(engine::Object& target) {
        if (!target.activeInHierarchy()) return "hidden";
        auto* button = target.get<engine::Button>();
        if (!button || !button->interactable) return "no button";
        const engine::Rect r = target.canvasRect();
        const engine::Vec2 canvas = rt.canvasSize();
        if (r.x < 0 || r.y < 150 || r.x + r.w > canvas.x || r.y + r.h > canvas.y - 150)
            return "off the screen at " + std::to_string(r.x) + ", " + std::to_string(r.y);
        const engine::Vec2 c = target.canvasCentre();
        engine::Object* top = rt.ui().buttonAt(c);
        if (top != &target) return "under the button " + (top ? top->name() : std::string("(none)"));
        bool after = false;
        std::string cover;
        rt.forEachInOrder([&](engine::Object& o) {
            if (&o == &target) after = true;
            if (!after || descends(o, target) || !o.activeInHierarchy()) return;
            auto* img = o.get<engine::Image>();
            if (img && img->enabled && img->color.a >= 0.5f && o.canvasRect().contains(c.x, c.y))
                cover = o.name();
        });
        return cover.empty() ? "" : "covered by " + cover;
    }

    void play(const std::string& script, const std::string& lastScene);

    engine::Runtime rt;
    std::vector<std::string> trace;
};

TEST_F(Room1Scene, StagesSitOnTheRoomStripInOrder) {
    engine::Object& strip = object("PanelRooms");
    EXPECT_EQ(strip.localPosition(), (engine::Vec3{0, 0, 0}));
    ASSERT_EQ(strip.children().size(), 155u);
    for (int n = 1; n <= room::stageCount(); ++n) {
        engine::Object& stage = object(stageName(n));
        SCOPED_TRACE(stage.name());
        EXPECT_EQ(stage.parent(), &strip);
        EXPECT_EQ(stage.localPosition(), (engine::Vec3{float((n - 1) * 2500), 0, 0}));
        EXPECT_NE(stage.get<engine::Image>(), nullptr);
        auto* caption = object(stage.name() + "Caption").get<engine::Text>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text.find('{'), std::string::npos) << caption->text;
        // A drawn stage says in words only what the player reads in it, and never a lock's
        // combination: that is drawn where the room hides it. A stage not drawn yet describes
        // itself.
        if (stage.get<engine::Image>()->picture.empty())
            EXPECT_FALSE(caption->text.empty());
        else
            EXPECT_EQ(caption->text.find_first_of("0123456789"), std::string::npos) << caption->text;
    }
    // Every stage fills the room window between the banners and the bar.
    EXPECT_EQ(object("Stage001").canvasRect().y, 150);
    EXPECT_EQ(object("Stage001").canvasRect().y + object("Stage001").canvasRect().h,
              object("ItemBar").canvasRect().y);
}

TEST_F(Room1Scene, ItemViewsSitOnTheItemStripInViewOrder) {
    engine::Object& strip = object("PanelItems");
    EXPECT_EQ(strip.localPosition(), (engine::Vec3{-2500, 0, 0}));
    ASSERT_EQ(strip.children().size(), room::itemViews().size());
    auto bound = bindings();
    const std::set<std::string> closers(bound["ItemWaku.ITEM_CLOSE"].begin(),
                                        bound["ItemWaku.ITEM_CLOSE"].end());
    for (std::size_t j = 0; j < room::itemViews().size(); ++j) {
        engine::Object& view = object("View" + std::string(room::itemViews()[j]));
        SCOPED_TRACE(view.name());
        EXPECT_EQ(view.parent(), &strip);
        EXPECT_EQ(view.localPosition().x, -2500.0f * float(j));
        EXPECT_NE(view.get<engine::Image>(), nullptr);
        bool closable = std::any_of(view.children().begin(), view.children().end(),
                                    [&](engine::Object* c) { return closers.count(c->name()) > 0; });
        EXPECT_TRUE(closable) << "no close button";
    }
    // The closed position shows nothing of the strip.
    for (engine::Object* view : strip.children())
        EXPECT_NE(view->localPosition().x, 2500.0f) << view->name();
}

TEST_F(Room1Scene, ObjectsStartAsTheFlagsOfANewGameShowThem) {
    frames(3);
    engine::Object& rooms = object("PanelRooms");
    for (int k = 1; k <= 32; ++k) {
        engine::Object& kesi = object("Kesi" + std::to_string(k));
        EXPECT_EQ(kesi.activeSelf(), k > 2) << kesi.name();
        EXPECT_TRUE(descends(kesi, rooms)) << kesi.name() << " is on no stage";
    }
    for (int k = 1; k <= 10; ++k) {
        EXPECT_FALSE(object("Waku" + std::to_string(k)).activeSelf()) << k;
        EXPECT_FALSE(object("Item" + std::to_string(k)).activeSelf()) << k;
    }
    EXPECT_EQ(rooms.localPosition().x, 0);
    EXPECT_EQ(object("PanelItems").localPosition().x, -2500);
    EXPECT_FALSE(object("Load1").activeSelf());
}

TEST_F(Room1Scene, EveryHandlerOfTheRulesIsOnAButton) {
    auto bound = bindings();
    const auto handlers = publicHandlers();
    EXPECT_GT(handlers.size(), 150u); // the parse found the file's handlers
    for (const auto& h : handlers)
        EXPECT_TRUE(bound.count(h)) << "no button calls " << h;
    // One button opens the close-up of whichever item is selected.
    std::set<std::string> openers(bound["MoveAboutItems.OpenItem1"].begin(),
                                  bound["MoveAboutItems.OpenItem1"].end());
    for (int k = 2; k <= 10; ++k) {
        std::set<std::string> these(bound["MoveAboutItems.OpenItem" + std::to_string(k)].begin(),
                                    bound["MoveAboutItems.OpenItem" + std::to_string(k)].end());
        std::set<std::string> both;
        std::set_intersection(openers.begin(), openers.end(), these.begin(), these.end(),
                              std::inserter(both, both.end()));
        openers = both;
    }
    EXPECT_FALSE(openers.empty());
}

// Every reference field of the room's components, its sound player, music and resume ad is set
// in the file, and the locks hold one dial button per dial, showing the value-0 picture, and
// one picture per value.
TEST_F(Room1Scene, EveryReferenceIsSet) {
    const std::set<std::string> types = {"Moves",           "ItemWaku",        "IconShowDel",
                                         "ItemIcon",        "MoveAboutItems",  "ImageDel",
                                         "Braskbox1Answer", "Braskbox2Answer", "Braskbox3Answer",
                                         "Braskbox4Answer", "Braskbox5Answer", "BraskAmime1",
                                         "BraskAnime2",     "BraskAnime3",     "BraskAnime4",
                                         "BraskAnime5",     "BraskAnime6",     "BraskAnime7",
                                         "AudioManager",    "BgmManager",      "AdResumeInterstitial"};
    std::set<std::string> seen;
    toml::table doc = toml::parse(readFile(kContent + "/room1.toml"));
    int checked = 0;
    for (auto& node : *doc["object"].as_array()) {
        auto& obj = *node.as_table();
        auto* comps = obj["component"].as_array();
        if (!comps) continue;
        for (auto& cn : *comps) {
            auto& comp = *cn.as_table();
            const engine::TypeInfo* type = registry().find(comp["type"].value_or(std::string()));
            ASSERT_NE(type, nullptr);
            if (!types.count(type->name)) continue;
            seen.insert(type->name);
            for (const engine::FieldInfo& f : type->fields) {
                using K = engine::FieldKind;
                if (f.kind != K::ObjectRef && f.kind != K::ComponentRef && f.kind != K::ObjectList) continue;
                EXPECT_TRUE(comp.contains(f.name)) << obj["name"].value_or(std::string()) << ": "
                                                   << type->name << "." << f.name << " is not set";
                ++checked;
            }
        }
    }
    EXPECT_EQ(seen, types);
    EXPECT_GT(checked, 100);

    const room::RuleProgram program = room::loadRuleFile(kContent + "/room1.rules");
    for (int k = 1; k <= 5; ++k) {
        const std::string lock = "Braskbox" + std::to_string(k) + "Answer";
        SCOPED_TRACE(lock);
        const room::DialLock& rules = program.lock(*program.findOwner(lock)->lock);
        const toml::table* comp = componentOfType(doc, lock);
        ASSERT_NE(comp, nullptr);
        auto& buttons = *comp->get_as<toml::array>("boxButton");
        auto& pictures = *comp->get_as<toml::array>("boxPicture");
        ASSERT_EQ(int(buttons.size()), rules.dials);
        ASSERT_EQ(int(pictures.size()), rules.values);
        for (int d = 0; d < rules.dials; ++d) {
            std::string name = buttons[std::size_t(d)].value_or(std::string());
            EXPECT_EQ(name, lock + "_boxButton" + std::to_string(d));
            EXPECT_EQ(object(name).get<engine::Image>()->picture, pictures[0].value_or(std::string()));
        }
    }
}

// With the earlier forms hidden, the picture on top in a slot is the item's current form.
TEST_F(Room1Scene, EachSlotShowsTheCurrentFormAlone) {
    struct Case {
        int item;
        std::vector<int> formFlags;
        const char* onTop;
    } cases[] = {
        {1, {}, "Icon1_1"},      {1, {79}, "Icon1_2"},     {1, {79, 80}, "Item1"}, {2, {}, "Icon2_1"},
        {2, {104}, "Icon2_2"},   {2, {104, 105}, "Item2"}, {3, {}, "Icon3_1"},     {3, {83}, "Item3"},
        {4, {}, "Item4"},        {6, {87}, "Item6"},       {7, {}, "Icon7_1"},     {8, {107}, "Icon8_2"},
        {8, {107, 91}, "Item8"}, {10, {108}, "Item10"},
    };
    for (const Case& c : cases) {
        rt.loadScene("room1");
        for (int f = 0; f <= 255; ++f)
            setFlag(f, false);
        setFlag(c.item);
        for (int f : c.formFlags)
            setFlag(f);
        frames(2);
        engine::Object& icon = object("Item" + std::to_string(c.item));
        std::string top;
        std::vector<std::string> drawn; // the pictures stand on the slot without a backdrop
        rt.forEachInOrder([&](engine::Object& o) {
            auto* image = o.get<engine::Image>();
            if (!descends(o, icon) || !o.activeInHierarchy() || !image) return;
            top = o.name();
            if (image->enabled) drawn.push_back(o.name());
        });
        EXPECT_EQ(top, c.onTop) << "item " << c.item << " with " << c.formFlags.size() << " form flags";
        EXPECT_EQ(drawn, std::vector<std::string>{c.onTop}) << "item " << c.item;
    }
}

// The walkthroughs, played tap by tap from a new game: each tapped button must be one the player
// can see and reach, and one frame passes after every tap, as no player taps twice in one frame.
void Room1Scene::play(const std::string& script, const std::string& lastScene) {
    std::istringstream in(readFile(kScripts + "/" + script + ".script"));
    int lineNo = 0, taps = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::string command = line.substr(0, line.find('#'));
        std::istringstream words(command);
        std::string verb, name;
        words >> verb >> name;
        if (verb.empty()) continue;
        if (verb == "tap") {
            engine::Object* o = rt.find(name);
            ASSERT_NE(o, nullptr) << "line " << lineNo << ": no object " << name;
            ASSERT_EQ(whyNotTappable(*o), "") << "line " << lineNo << ": " << name;
            rt.ui().tap(*o);
            rt.frame();
            ++taps;
            continue;
        }
        ASSERT_TRUE(verb == "scene" || verb == "frames" || verb == "wait" || verb == "dump")
            << "line " << lineNo << ": the walkthrough uses " << verb;
        std::istringstream one(command);
        std::ostringstream ignored;
        auto result = backends::runScript(rt, one, ignored, script);
        ASSERT_EQ(result.exitCode, 0) << result.error;
    }
    EXPECT_GT(taps, 100);
    EXPECT_EQ(rt.sceneName(), lastScene);
    for (auto& l : trace)
        EXPECT_NE(l.rfind("log ", 0), 0u) << l;
}

// The check above refuses what the screen does not offer: another stage's hotspot, and the
// room's hotspots while a close-up covers them.
TEST_F(Room1Scene, TheTapCheckRefusesWhatThePlayerCannotReach) {
    frames(2);
    call("MovesWindow.CloseStory");
    call("MovesWindow.CloseHowtoplay");
    frames(90);
    EXPECT_EQ(whyNotTappable(object("S001Window")), "");
    EXPECT_EQ(whyNotTappable(object("S010Cabinet")).rfind("off the screen", 0), 0u);
    call("Moves.ITEM1_1");
    EXPECT_EQ(whyNotTappable(object("S001Window")), "covered by ViewITEM1_1Picture");
    EXPECT_EQ(whyNotTappable(object("ITEM1_1Close")), "");
}

// Whether two rectangles share more than the view table's rounding.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    constexpr float kSlack = 1;
    return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h &&
           b.y + kSlack < a.y + a.h;
}

// The object and everything under it, parents first.
template <class Visit> void forEachUnder(engine::Object& o, const Visit& visit) {
    visit(o);
    for (engine::Object* child : o.children())
        forEachUnder(*child, visit);
}

// The way back and a close-up's close take the lower edge of every view: no hotspot of that
// view may reach under their rectangles (they would take its taps), and no words of it under
// their drawn plates. A text is centred in its rectangle, so its words are the middle band.
TEST_F(Room1Scene, TheWayBackCoversNoHotspotAndNoWordsOfItsView) {
    // Kesi10's gear reaches under the way back of stage 081, but play never shows it there: the
    // crawlspace's gear is gone before the crawlspace can be reached (the proof's known row).
    const std::set<std::string> known = {"S081Gear"};
    int ways = 0;
    for (const char* strip : {"PanelRooms", "PanelItems"})
        for (engine::Object* view : object(strip).children()) {
            std::vector<engine::Object*> waysBack;
            forEachUnder(*view, [&](engine::Object& o) {
                if (o.get<engine::Button>() && rt.find(o.name() + "Plate")) waysBack.push_back(&o);
            });
            for (engine::Object* way : waysBack) {
                ++ways;
                const engine::Rect taps = way->canvasRect(),
                                   plate = object(way->name() + "Plate").canvasRect();
                forEachUnder(*view, [&](engine::Object& o) {
                    if (&o == way || descends(o, *way)) return;
                    const engine::Rect r = o.canvasRect();
                    if (o.get<engine::Button>() && o.get<room::HotspotAnswer>() && !known.count(o.name())) {
                        EXPECT_FALSE(overlaps(r, taps)) << o.name() << " under " << way->name();
                    }
                    if (const auto* words = o.get<engine::Text>();
                        words && !words->text.empty() && words->color.a > 0) {
                        const float size = static_cast<float>(words->fontSize);
                        const engine::Rect middle{r.x, r.y + r.h / 2 - size, r.w, 2 * size};
                        EXPECT_FALSE(overlaps(middle, plate))
                            << "the words of " << o.name() << " under " << way->name();
                    }
                });
            }
        }
    EXPECT_GT(ways, 150); // every stage with a way back, every close-up's close
}

// The corner buttons and the hold's gear lie over every view: no hotspot of a stage or close-up
// may reach under them where the view shows (centred on the room window), or the corner would
// take its taps and the gear would hide a thing to tap; nor may the words of a view, or the tap's
// answer over it, lie under a corner button. A text is centred in its rectangle, so its words are
// the middle band.
TEST_F(Room1Scene, TheCornerButtonsCoverNoHotspotAndNoWordsOfAnyView) {
    const engine::Rect window = object("RoomWindow").canvasRect();
    const auto words = [](const engine::Object& o) {
        const engine::Rect r = o.canvasRect();
        const float size = static_cast<float>(o.get<engine::Text>()->fontSize);
        return engine::Rect{r.x, r.y + r.h / 2 - size, r.w, 2 * size};
    };
    constexpr const char* kCorners[] = {"MusicButton", "MenuOpenButton"};
    for (const char* corner : kCorners)
        EXPECT_FALSE(overlaps(words(object("TapCaptionWords")), object(corner).canvasRect()))
            << "the tap's answer under " << corner;
    int hotspots = 0, texts = 0;
    for (const char* strip : {"PanelRooms", "PanelItems"})
        for (engine::Object* view : object(strip).children()) {
            const engine::Rect at = view->canvasRect();
            const float dx = window.x + window.w / 2 - (at.x + at.w / 2);
            const float dy = window.y + window.h / 2 - (at.y + at.h / 2);
            const auto shown = [&](engine::Rect r) {
                r.x += dx;
                r.y += dy;
                return r;
            };
            forEachUnder(*view, [&](engine::Object& o) {
                if (o.get<engine::Button>() && o.get<room::HotspotAnswer>()) {
                    ++hotspots;
                    for (const char* corner : {"MusicButton", "MenuOpenButton", "HoldCue"})
                        EXPECT_FALSE(overlaps(shown(o.canvasRect()), object(corner).canvasRect()))
                            << o.name() << " under " << corner;
                }
                if (const auto* text = o.get<engine::Text>();
                    text && !text->text.empty() && text->color.a > 0) {
                    ++texts;
                    for (const char* corner : kCorners)
                        EXPECT_FALSE(overlaps(shown(words(o)), object(corner).canvasRect()))
                            << "the words of " << o.name() << " under " << corner;
                }
            });
        }
    EXPECT_GT(hotspots, 150);
    EXPECT_GT(texts, 10);
}

// A press on a close-up's picture reaches nothing of the stage behind it; once the close-up is
// closed, the same press taps the stage's hotspot.
TEST_F(Room1Scene, APressOnACloseUpDoesNotReachTheStageBehind) {
    frames(2);
    call("MovesWindow.CloseStory");
    call("MovesWindow.CloseHowtoplay");
    frames(90);
    const engine::Vec2 window = object("S001Window").canvasCentre();
    const auto press = [&] {
        rt.ui().pointerDown(window);
        rt.ui().pointerUp(window);
        frames(2);
    };
    const float stage1 = object("PanelRooms").localPosition().x;
    call("Moves.ITEM1_1");
    frames(2);
    press();
    EXPECT_EQ(object("PanelRooms").localPosition().x, stage1) << "the stage's hotspot took the press";
    rt.ui().tap(object("ITEM1_1Close"));
    frames(2);
    press();
    EXPECT_NE(object("PanelRooms").localPosition().x, stage1);
}

// A playtest's tap on the closed switch panel, on its steel frame just left of the glass, was
// silent: the door took taps on its glass alone. The whole panel opens it now.
TEST_F(Room1Scene, TheClosedSwitchPanelOpensAtATapOnItsFrame) {
    frames(2);
    call("MovesWindow.CloseStory");
    call("MovesWindow.CloseHowtoplay");
    frames(90);
    call("Moves.STAGE124");
    frames(2);
    rt.ui().pointerDown({177, 590});
    rt.ui().pointerUp({177, 590});
    frames(2);
    EXPECT_EQ(object("PanelRooms").localPosition().x, -(141 - 1) * 2500.0f) << "the glass door did not open";
}

TEST_F(Room1Scene, WalkthroughToEndingOneUsesOnlyTapsAPlayerCanMake) {
    play("room1_ending1", "ending1");
}
TEST_F(Room1Scene, WalkthroughToEndingTwoUsesOnlyTapsAPlayerCanMake) {
    play("room1_ending2", "ending2");
}

} // namespace

namespace {

// Thousands of taps on whatever the room offers, in a fixed random order, with flags flipped in
// between and the app sent to the background now and then: nothing may log or break. Taps that
// leave the room are left out, so every tap lands in this scene.
TEST_F(Room1Scene, ThousandsOfRandomTapsLogNothing) {
    std::vector<engine::Object*> buttons;
    rt.forEachInOrder([&](engine::Object& o) {
        auto* b = o.get<engine::Button>();
        if (!b) return;
        for (auto& binding : b->onTap) {
            const std::string& op = binding.op->name;
            if (op.rfind("GameEnding", 0) == 0 || op.rfind("PushYes", 0) == 0 ||
                binding.type->name == "BraskAnime7")
                return;
        }
        buttons.push_back(&o);
    });
    ASSERT_GT(buttons.size(), 300u);
    std::mt19937 random(20261222);
    for (int i = 0; i < 4000; ++i) {
        const unsigned roll = random() % 100;
        if (roll < 5) setFlag(1 + static_cast<int>(random() % 150), roll < 4);
        rt.ui().tap(*buttons[random() % buttons.size()]);
        if (roll >= 95)
            frames(40);
        else if (roll >= 50)
            frames(1);
        if (roll == 0) {
            rt.setPaused(true);
            rt.setPaused(false);
        }
    }
    frames(12 * 60);
    ASSERT_EQ(rt.sceneName(), "room1");
    for (auto& line : trace)
        EXPECT_NE(line.rfind("log ", 0), 0u) << line;
}

} // namespace

namespace {

// The room as a player finds it: story and how-to closed, the flags as given, `view` shown
// (a stage setter STAGEnnn or an item view setter ITEMk_v of Moves).
class Room1Aids : public Room1Scene {
  protected:
    void enter(const std::vector<int>& flags, const std::string& view) {
        rt.loadScene("room1");
        for (int f = 0; f <= 255; ++f)
            setFlag(f, false);
        for (int f : flags)
            setFlag(f);
        frames(2);
        call("MovesWindow.CloseStory");
        call("MovesWindow.CloseHowtoplay");
        frames(60);
        call("Moves." + view);
        frames(1);
        trace.clear();
    }
    room::TapAnswer& answer() { return *rt.findActive<room::TapAnswer>(); }
    // Taps the object and tells whether the room changed: any trace line but a sound.
    bool tapChanges(engine::Object& o) {
        trace.clear();
        rt.ui().tap(o);
        return std::any_of(trace.begin(), trace.end(),
                           [](const std::string& l) { return l.rfind("sound ", 0) != 0; });
    }
};

// Over every hotspot of a few views, each in a state where some hotspots have no row (or only a
// sound): a tap that changed nothing (the trace shows no line but sounds) shows a caption, and
// a tap that changed something shows none and prints nothing of the caption's.
TEST_F(Room1Aids, EveryHotspotTapThatChangesNothingAnswersWithACaption) {
    struct Case {
        std::vector<int> flags;
        std::string view;
    } cases[] = {
        {{}, "STAGE084"},         {{1, 78, 11}, "STAGE084"},  {{}, "STAGE030"}, {{}, "STAGE012"},
        {{}, "STAGE107"},         {{6, 86, 16}, "STAGE107"},  {{}, "STAGE053"}, {{}, "STAGE057"},
        {{8, 90, 18}, "ITEM8_1"}, {{10, 93, 20}, "ITEM10_1"}, {{}, "STAGE115"}, {{}, "STAGE136"},
        {{}, "STAGE093"},
    };
    int answered = 0, changed = 0;
    for (const Case& c : cases) {
        enter(c.flags, c.view);
        std::vector<std::string> hotspots;
        rt.forEachInOrder([&](engine::Object& o) {
            if (o.get<room::HotspotAnswer>() && o.activeInHierarchy()) hotspots.push_back(o.name());
        });
        ASSERT_FALSE(hotspots.empty()) << c.view;
        // The hotspots of the view shown, each tapped from the same state.
        for (const std::string& name : hotspots) {
            if (name.substr(1, 3) != c.view.substr(5, 3) && c.view.rfind("STAGE", 0) == 0) continue;
            if (c.view.rfind("ITEM", 0) == 0 && name.rfind(c.view, 0) != 0) continue;
            enter(c.flags, c.view);
            SCOPED_TRACE(c.view + " " + name);
            const bool changes = tapChanges(object(name));
            if (changes) {
                EXPECT_EQ(answer().caption(), "");
                ++changed;
            } else {
                EXPECT_NE(answer().caption(), "");
                EXPECT_EQ(answer().opacity(), 1.0f);
                ++answered;
            }
        }
    }
    EXPECT_GE(answered, 10);
    EXPECT_GE(changed, 5);
}

// The line: the hotspot's own, the general one with an item in hand on a stage (but not in the
// item's own close-up, nor on the bar's own buttons), the general one where the hotspot has
// none, in the device's language; the caption fades by itself.
TEST_F(Room1Aids, TheCaptionSaysTheHotspotsLineInTheDevicesLanguageAndFades) {
    const std::string unheard = "The box stays shut: a wrong combination, or it isn't listening yet.";
    struct Case {
        const char* language;
        std::vector<int> flags;
        std::string view, hotspot, line;
    } cases[] = {
        {"English", {}, "STAGE084", "S084Lock", "It's locked."},
        {"English", {1, 78, 11}, "STAGE084", "S084Lock", "That doesn't fit here."},
        {"English", {}, "STAGE030", "S030Handle", "The door won't open from this side."},
        {"English", {8, 90, 18}, "ITEM8_1", "ITEM8_1Switch", "It's rusted stiff."},
        {"English", {140}, "STAGE136", "S136Lever", "It won't budge with bare hands."},
        {"English", {}, "STAGE028", "S028Sill", "Nothing happens."},
        // A lock's button with the dials as they start: a wrong combination, said as such.
        {"English", {111}, "STAGE006", "S006Answer", unheard},
        {"English", {}, "STAGE006", "S006Answer", unheard},
        {"English", {}, "STAGE031", "S031Answer", "It doesn't open. The combination must be wrong."},
        {"Japanese", {}, "STAGE067", "S067Answer", "開かない。組み合わせが違うようだ。"},
        {"Korean", {}, "STAGE132", "S132Answer", "열리지 않는다. 조합이 틀린 것 같다."},
        {"ChineseTraditional", {140}, "STAGE141", "S141Answer", "打不開。組合大概不對。"},
        {"Japanese", {}, "STAGE084", "S084Lock", "鍵がかかっている。"},
        {"Korean", {1, 78, 11}, "STAGE084", "S084Lock", "여기에는 맞지 않는다."},
        {"ChineseTraditional", {}, "STAGE030", "S030Handle", "從這一側打不開。"},
        {"German", {}, "STAGE084", "S084Lock", "It's locked."},
        {"English", {}, "STAGE001", "Slot5", "Nothing there yet."},
        {"English", {1, 78, 11}, "STAGE001", "Slot5", "Nothing there yet."},
        {"English", {}, "STAGE001", "ExamineButton", "Choose an item to look at first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.hotspot);
        rt.device().language = c.language;
        enter(c.flags, c.view);
        EXPECT_FALSE(tapChanges(object(c.hotspot)));
        EXPECT_EQ(answer().caption(), c.line);
    }
    frames(60);
    EXPECT_EQ(answer().opacity(), 1.0f);
    frames(60);
    EXPECT_GT(answer().opacity(), 0.0f);
    EXPECT_LT(answer().opacity(), 1.0f);
    frames(60);
    EXPECT_EQ(answer().opacity(), 0.0f);
    EXPECT_EQ(answer().caption(), "");
    EXPECT_TRUE(object("TapCaption").activeSelf()); // it comes and goes without a trace line
}

// A hotspot's `once` line is said in place of its own while its flag is set, so that the answer
// agrees with what the view now draws (the mural's stars lit, the hatch open, the lamp gone from
// its hook, the machine run down), in the device's language; with an item in hand on a stage the
// tap still says the item doesn't fit.
TEST_F(Room1Aids, AHotspotsLineFollowsTheFlagThatChangesWhatItShows) {
    const std::string mural = "Black stars on a black sky: held to a light, they make a pattern.";
    const std::string sun = "A sun is worked into the gilt of the hatch, every ray of it.";
    const std::string hook = "The hook is an arm's length from the door. Step back to reach it.";
    const std::string machine = "The machine has done its work. Its chain hangs slack.";
    struct Case {
        const char* language;
        std::vector<int> flags;
        std::string view, hotspot, line;
    } cases[] = {
        {"English", {}, "STAGE114", "S114Mural", mural},
        {"English", {106}, "STAGE114", "S114Mural", "The stars shine where the lamp found them."},
        {"Japanese", {106}, "STAGE114", "S114Mural", "明かりに照らされた星が光っている。"},
        {"English", {2, 81, 104, 105, 106, 12}, "STAGE114", "S114Mural", "That doesn't fit here."},
        {"English", {}, "STAGE084", "S084Panel", sun},
        {"Korean", {130}, "STAGE084", "S084Panel", "해치가 열려 있다. 사다리가 위쪽 어두운 곳으로 이어진다."},
        {"English", {}, "STAGE030", "S030Hook", hook},
        {"ChineseTraditional", {81}, "STAGE030", "S030Hook", "門邊的掛鉤現在空著。"},
        {"English", {118, 119, 120, 113}, "STAGE012", "S012Machine", machine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.hotspot + " " + std::to_string(c.flags.size()));
        rt.device().language = c.language;
        enter(c.flags, c.view);
        EXPECT_FALSE(tapChanges(object(c.hotspot)));
        EXPECT_EQ(answer().caption(), c.line);
    }
}

// A caption belongs to the view and the state it answered: a view change (a stage turned, a
// close-up opened or closed) or a later tap that changes something ends it in that frame, even a
// change of view made by a call rather than a tap.
TEST_F(Room1Aids, TheCaptionEndsAtOnceWhenItsViewOrTheRoomChanges) {
    struct Case {
        std::vector<int> flags;
        std::string view, failed, then;
    } cases[] = {
        {{}, "STAGE030", "S030Handle", "S030Back"},               // a stage turned
        {{2, 81, 12}, "STAGE030", "S030Handle", "ExamineButton"}, // the lamp's close-up opened
        {{2, 81}, "ITEM2_1", "ITEM2_1OilCap", "ITEM2_1Close"},    // the close-up closed
        {{1, 78, 11}, "STAGE084", "S084Lock", "Slot1"},           // the key put away: no view change
        {{}, "STAGE030", "S030Handle", ""},                       // a view set by a call
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view + " " + c.failed + " then " + c.then);
        enter(c.flags, c.view);
        EXPECT_FALSE(tapChanges(object(c.failed)));
        frames(30); // still fully shown
        ASSERT_NE(answer().caption(), "");
        ASSERT_EQ(answer().opacity(), 1.0f);
        if (c.then.empty())
            call("Moves.STAGE001");
        else
            EXPECT_TRUE(tapChanges(object(c.then)));
        frames(1);
        EXPECT_EQ(answer().caption(), "");
        EXPECT_EQ(answer().opacity(), 0.0f);
        EXPECT_FALSE(object("TapCaption").get<engine::Image>()->enabled);
    }
}

// While a sequence holds the room's taps, the brass gear by the menu turns, once the hold has
// lasted 0.3 s (a shorter hold shows nothing); it is gone when the hold ends. Neither shows in
// the trace.
TEST_F(Room1Aids, TheGearTurnsWhileASequenceHoldsTheRoomsTaps) {
    enter({}, "STAGE026");
    const auto& hold = *rt.findActive<room::SequenceHold>();
    const engine::Object& gear = object("HoldCue");
    EXPECT_FALSE(hold.cueShown());
    rt.ui().tap(object("S026Cord")); // the curtains draw back over a few seconds
    frames(1);
    ASSERT_TRUE(hold.holding());
    frames(15); // 0.27 s
    EXPECT_FALSE(hold.cueShown());
    frames(3);
    EXPECT_TRUE(hold.cueShown());
    EXPECT_TRUE(gear.get<engine::Image>()->enabled);
    const float turned = gear.rotationZ();
    frames(30);
    EXPECT_TRUE(hold.cueShown());
    EXPECT_LT(gear.rotationZ(), turned - 10) << "turns clockwise";
    for (int f = 0; f < 600 && hold.holding(); ++f)
        frames(1);
    ASSERT_FALSE(hold.holding());
    EXPECT_FALSE(hold.cueShown());
    EXPECT_TRUE(gear.activeSelf());
    for (const std::string& line : trace)
        EXPECT_EQ(line.find("HoldCue"), std::string::npos) << line;
}

// The bar's top line names the item in hand with its icon, in the device's language; it stays
// through every view change until the item is deselected, and the flask taken up from the lamp's
// close-up is the item in hand.
TEST_F(Room1Aids, TheBarSaysWhatIsInHandWithItsIcon) {
    enter({1, 78}, "STAGE001");
    auto* line = &testsupport::componentOn<engine::Text>(rt, "ItemName");
    auto* icon = &testsupport::componentOn<engine::Image>(rt, "InHandIcon");
    EXPECT_EQ(line->text, "");
    EXPECT_FALSE(icon->enabled);
    rt.ui().tap(object("Slot1"));
    frames(1);
    EXPECT_EQ(line->text, "In hand: Brass key");
    EXPECT_TRUE(icon->enabled);
    EXPECT_EQ(icon->picture, object("Icon1_1").get<engine::Image>()->picture);
    for (const char* turn : {"S001Right", "S010Right", "S011Right", "S012Right"}) {
        rt.ui().tap(object(turn));
        frames(1);
        EXPECT_EQ(line->text, "In hand: Brass key") << turn;
    }
    rt.ui().tap(object("Slot1"));
    frames(1);
    EXPECT_EQ(line->text, "");
    EXPECT_FALSE(icon->enabled);

    rt.device().language = "Japanese";
    enter({2, 81, 3, 82, 104, 23, 12}, "ITEM2_2");
    line = &testsupport::componentOn<engine::Text>(rt, "ItemName");
    icon = &testsupport::componentOn<engine::Image>(rt, "InHandIcon");
    rt.ui().tap(object("ITEM2_2Flask"));
    frames(1);
    EXPECT_EQ(line->text, "手に持っている：空の小瓶");
    EXPECT_EQ(icon->picture, object("Item3").get<engine::Image>()->picture);
}

// A clue is noted the first time its view shows it, once: a stage's clue while nothing covers
// it (the desk's drawing only once the curtains let light in), an item view's as its close-up
// opens. Noting it shows and moves nothing.
TEST_F(Room1Aids, AClueIsNotedOnceWhenItsViewFirstShowsIt) {
    auto& found = game::notebookPages(rt).found;
    found.clear();
    enter({}, "STAGE021");
    frames(2);
    EXPECT_TRUE(object("Kesi6").activeSelf());
    EXPECT_TRUE(found.empty());
    setFlag(111); // daylight: ImageDel takes the shadow away
    frames(2);
    EXPECT_FALSE(object("Kesi6").activeSelf());
    EXPECT_EQ(found, (std::vector<std::string>{"balloons"}));
    call("Moves.ITEM4_2");
    frames(1);
    call("Moves.STAGE021");
    frames(1);
    call("Moves.STAGE001");
    frames(1);
    EXPECT_EQ(found, (std::vector<std::string>{"balloons", "gear"}));
    for (const std::string& line : trace)
        EXPECT_EQ(line.rfind("move PanelRooms", 0) == 0 || line.rfind("move PanelItems", 0) == 0 ||
                      line.rfind("hide Kesi", 0) == 0 || line.rfind("flag ", 0) == 0,
                  true)
            << line;
}

// A clue read as plainly on a wider view is noted there, once, with its own view's picture: the
// sill's numbers in the sunlit window.
TEST_F(Room1Aids, AClueIsNotedOnAWiderViewThatReadsItAsPlainly) {
    auto& found = game::notebookPages(rt).found;
    found.clear();
    enter({111}, "STAGE028");
    frames(2);
    EXPECT_EQ(found, (std::vector<std::string>{"sill"}));
    call("Moves.STAGE013");
    frames(2);
    EXPECT_EQ(found, (std::vector<std::string>{"sill"}));
    call("Notebook.Open");
    EXPECT_EQ(object("NoteCell1Picture").get<engine::Image>()->picture,
              object("Stage013").get<engine::Image>()->picture);
}

// The mural's stars are pictures of their own: the clue waits for them to show, and its picture in
// the notebook lays them over the mural where the stage shows them.
TEST_F(Room1Aids, TheMuralsStarsAreNotedOnceTheyShowAndDrawnInTheNotebook) {
    auto& found = game::notebookPages(rt).found;
    found.clear();
    enter({2, 12, 81, 104, 105}, "STAGE114"); // the lit lamp in hand
    frames(2);
    EXPECT_TRUE(found.empty()) << "noted in the dark";
    rt.ui().tap(object("S114Mural")); // the lamp's light; its close-up opens
    frames(2);
    ASSERT_TRUE(object("Kesi1").activeSelf());
    EXPECT_TRUE(found.empty()) << "noted behind the close-up";
    rt.ui().tap(object("ITEM2_3Close"));
    frames(2);
    EXPECT_EQ(found, (std::vector<std::string>{"stars"}));

    call("Notebook.Open");
    const engine::Rect view = object("Stage114").canvasRect(), cell = object("NoteCell1Picture").canvasRect();
    for (const char* k : {"1", "2"}) {
        const engine::Object& layer = object(std::string("NoteCell1Layer") + k);
        const engine::Object& star = object(std::string("Kesi") + k + "Picture");
        ASSERT_TRUE(layer.get<engine::Image>()->enabled) << k;
        EXPECT_EQ(layer.get<engine::Image>()->picture, star.get<engine::Image>()->picture);
        const engine::Rect r = layer.canvasRect(), s = star.canvasRect();
        EXPECT_NEAR((r.x - cell.x) / cell.w, (s.x - view.x) / view.w, 0.01) << k;
        EXPECT_NEAR((r.y - cell.y) / cell.h, (s.y - view.y) / view.h, 0.01) << k;
        EXPECT_NEAR(r.w / cell.w, s.w / view.w, 0.01) << k;
    }
    rt.ui().tap(object("NoteCell1"));
    EXPECT_TRUE(object("NoteLargeLayer2").get<engine::Image>()->enabled);
}

// A tap whose result an item's close-up covers says its `changed` line over the close-up (the lamp
// held up to the mural), and the line ends as the close-up closes; so does one that turns a
// close-up into another of the item (the lamp filled from the flask, the flask left beside it).
// A tap that opens the same close-up without such a line says nothing (the lamp lit at the candle).
TEST_F(Room1Aids, ATapThatOpensACloseUpOverItsResultSaysWhatItDid) {
    enter({2, 12, 81, 104, 105}, "STAGE114");
    rt.ui().tap(object("S114Mural"));
    frames(1);
    EXPECT_EQ(answer().caption(),
              "The lamplight falls across the mural. Close the lamp to see what it shows.");
    rt.ui().tap(object("ITEM2_3Close"));
    frames(2);
    EXPECT_EQ(answer().caption(), "");

    enter({2, 3, 12, 13, 81, 82}, "ITEM2_1"); // the lamp's close-up, the flask of oil in hand
    rt.ui().tap(object("ITEM2_1OilCap"));
    frames(1);
    EXPECT_TRUE(game::FlagManager::Get(rt).get(104)) << "the lamp is filled";
    EXPECT_EQ(answer().caption(),
              "The oil is in the lamp. The empty flask stands beside it; it may still be of use.");

    enter({2, 12, 81, 104}, "STAGE113");
    rt.ui().tap(object("S113Flame"));
    frames(1);
    EXPECT_TRUE(game::FlagManager::Get(rt).get(105)) << "the lamp is lit";
    EXPECT_EQ(answer().caption(), "");
}

// A key put into a lock stays in it on the lock's stage; the key shows in the lock in the frame
// of that very tap, with no object shown or hidden for it, and the tap says so. The gold key
// turns at once: the hatch shows open, with its ladder down, as the ceiling shows it.
TEST_F(Room1Aids, AnOpenedLockLooksOpenOnTheFirstTapsResult) {
    const std::string keyIn = "The key is in. Tap again to turn it.";
    const std::string hatchOpens = "The key turns. The hatch swings open, and a ladder comes down.";
    struct Case {
        std::vector<int> flags;
        const char *stage, *slot, *lock, *picture;
        std::string line;
    } cases[] = {
        {{1, 78}, "STAGE053", "Slot1", "S053Lock", "DoorUnlocked", keyIn},
        {{1, 79}, "STAGE070", "Slot1", "S070Lock", "WardrobeUnlocked", keyIn},
        {{1, 80}, "STAGE084", "Slot1", "S084Lock", "HatchOpenAtLock", hatchOpens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        enter(c.flags, c.stage);
        auto* picture = object(c.picture).get<engine::Image>();
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->enabled);
        rt.ui().tap(object(c.slot));
        frames(1);
        rt.ui().queueTap(object(c.lock).canvasCentre());
        frames(1);
        EXPECT_TRUE(picture->enabled);
        EXPECT_EQ(answer().caption(), c.line);
        for (const std::string& line : trace)
            EXPECT_EQ(line.find(c.picture), std::string::npos) << line;
    }
}

// A lock's `changed` line is said by the tap that puts the key in (it changes the room, and the
// view stays), in the device's language; not by the tap that turns it (the view moves on), nor in
// place of the lock's own line when a tap changes nothing (no key, or the wrong one).
TEST_F(Room1Aids, ALockSaysTheKeyIsInOnlyOnTheTapThatPutsItIn) {
    const std::string hatchOpens = "The key turns. The hatch swings open, and a ladder comes down.";
    const std::string keyInJa = "鍵を差し込んだ。もう一度タップして回そう。";
    const std::string hatchOpensJa = "鍵が回った。ハッチが開き、はしごが下りてきた。";
    struct Case {
        const char* language;
        std::vector<int> flags;
        const char *stage, *lock;
        bool select; // the key taken in hand first
        bool changes;
        std::string line;
    } cases[] = {
        {"English", {1, 78}, "STAGE053", "S053Lock", true, true, "The key is in. Tap again to turn it."},
        {"English", {1, 79}, "STAGE070", "S070Lock", true, true, "The key is in. Tap again to turn it."},
        {"English", {1, 80}, "STAGE084", "S084Lock", true, true, hatchOpens},
        {"Japanese", {1, 80}, "STAGE084", "S084Lock", true, true, hatchOpensJa},
        {"Japanese", {1, 79}, "STAGE070", "S070Lock", true, true, keyInJa},
        {"Korean", {1, 79}, "STAGE070", "S070Lock", true, true, "열쇠를 꽂았다. 한 번 더 눌러서 돌리자."},
        {"ChineseTraditional", {1, 78}, "STAGE053", "S053Lock", true, true, "鑰匙插進去了。再點一下轉動它。"},
        {"English", {1, 79}, "STAGE070", "S070Lock", false, false, "It's locked."},
        {"English", {1, 78}, "STAGE084", "S084Lock", true, false, "That doesn't fit here."},
        {"English", {}, "STAGE053", "S053Lock", false, false, "It's locked."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.lock);
        rt.device().language = c.language;
        enter(c.flags, c.stage);
        if (c.select) {
            rt.ui().tap(object("Slot1"));
            frames(1);
        }
        EXPECT_EQ(tapChanges(object(c.lock)), c.changes);
        EXPECT_EQ(answer().caption(), c.line);
        EXPECT_EQ(answer().opacity(), 1.0f);
        if (!c.changes) continue;
        // The next tap turns the key and leaves for the opened thing: nothing more is said.
        const float at = object("PanelRooms").localPosition().x;
        frames(30);
        EXPECT_TRUE(tapChanges(object(c.lock)));
        frames(1);
        EXPECT_NE(object("PanelRooms").localPosition().x, at);
        EXPECT_EQ(answer().caption(), "");
    }
}

// Every wall of the study shows the way up: an arrow in the turn arrows' style against the top
// edge of the view, at least 140 px across, between the corner buttons and below the top banner
// (inside the room window), drawn over the hotspot that looks up, whose tap there shows the ceiling.
TEST_F(Room1Aids, EveryStudyWallShowsTheWayUpAsAnArrowAtTheTopEdge) {
    const int ceiling = -(14 - 1) * 2500;
    for (const char* wall : {"001", "010", "011", "012"}) {
        SCOPED_TRACE(wall);
        enter({}, std::string("STAGE") + wall);
        const std::string hotspot = std::string("S") + wall + "LookUp";
        engine::Object& arrow = object(hotspot + "Arrow");
        ASSERT_EQ(arrow.parent(), &object(hotspot));
        const auto* picture = arrow.get<engine::Image>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->picture, "ui/arrow_up.png");
        EXPECT_TRUE(arrow.activeInHierarchy());
        const engine::Rect r = arrow.canvasRect(), window = object("RoomWindow").canvasRect(),
                           taps = object(hotspot).canvasRect();
        EXPECT_GE(r.w, 140.0f);
        EXPECT_NEAR(r.y, window.y, 1.0f) << "against the view's top edge";
        EXPECT_NEAR(r.x + r.w / 2, window.x + window.w / 2, 1.0f) << "in the middle";
        for (const char* corner : {"MusicButton", "MenuOpenButton"})
            EXPECT_FALSE(overlaps(r, object(corner).canvasRect())) << corner;
        EXPECT_TRUE(taps.contains(r.x, r.y) && taps.contains(r.x + r.w - 1, r.y + r.h - 1))
            << "the arrow lies within the hotspot that takes its taps";
        for (engine::Object* o : object(std::string("Stage") + wall).children()) {
            if (o != &object(hotspot) && o->get<room::HotspotAnswer>()) {
                EXPECT_FALSE(overlaps(o->canvasRect(), r)) << o->name() << " under the arrow";
            }
        }
        rt.ui().queueTap(arrow.canvasCentre());
        frames(1);
        EXPECT_EQ(object("PanelRooms").localPosition().x, ceiling);
    }
}

// A thing seen in the wider views until it is taken: its pictures there go with the tap that
// takes it, with no object shown or hidden for them.
TEST_F(Room1Aids, ATakenThingLeavesTheWiderViewsThatShowedIt) {
    struct Case {
        std::vector<int> flags;
        const char *stage, *take;
        std::vector<const char*> pictures;
    } cases[] = {
        {{}, "STAGE016", "S016Lamp", {"LampOnWall", "LampByDoor", "LampByWardrobe", "LampByWardrobeOpen"}},
        {{110}, "STAGE036", "S036Flashlight", {"FlashlightInCabinet", "FlashlightInCabinetOpening"}},
        {{}, "STAGE072", "S072MusicBox", {"MusicBoxOnPedestal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.take);
        enter(c.flags, c.stage);
        for (const char* name : c.pictures)
            EXPECT_TRUE(object(name).get<engine::Image>()->enabled) << name;
        rt.ui().tap(object(c.take));
        frames(1);
        for (const char* name : c.pictures) {
            EXPECT_FALSE(object(name).get<engine::Image>()->enabled) << name;
            for (const std::string& line : trace)
                EXPECT_EQ(line.find(name), std::string::npos) << line;
        }
    }
}

// A flag picture follows its flag as the flag changes, before any frame runs, both ways.
TEST_F(Room1Aids, AFlagPictureFollowsItsFlagAtOnceBothWays) {
    enter({}, "STAGE053");
    const engine::Image& unlocked = *object("DoorUnlocked").get<engine::Image>();
    const engine::Image& lamp = *object("LampOnWall").get<engine::Image>(); // until flag 81
    EXPECT_FALSE(unlocked.enabled);
    EXPECT_TRUE(lamp.enabled);
    setFlag(123);
    setFlag(81);
    EXPECT_TRUE(unlocked.enabled);
    EXPECT_FALSE(lamp.enabled);
    setFlag(123, false);
    setFlag(81, false);
    EXPECT_FALSE(unlocked.enabled);
    EXPECT_TRUE(lamp.enabled);
}

// An item close-up takes flag pictures too, on the close-up's own view, as its taps change it: the
// lamp, filled, shows no flask beside it once the flask is taken up, and the flask, shaken empty
// of its gold key, shows no key at its foot when it is looked at again.
TEST_F(Room1Aids, AnItemCloseUpShowsWhatItsTapsTook) {
    struct Case {
        std::vector<int> flags;
        const char *view, *picture;
        std::vector<const char*> taps;
    } cases[] = {
        {{12, 81, 104}, "ITEM2_2", "FlaskTakenFromLamp", {"ITEM2_2Flask"}},
        {{13, 82, 83}, "ITEM3_2", "FlaskEmptied", {"ITEM3_2Cork", "ITEM3_3Key"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        enter(c.flags, c.view);
        const engine::Image& picture = *object(c.picture).get<engine::Image>();
        EXPECT_TRUE(descends(object(c.picture), object(std::string("View") + c.view)));
        EXPECT_FALSE(picture.enabled);
        for (const char* tap : c.taps) {
            rt.ui().tap(object(tap));
            frames(1);
        }
        call(std::string("Moves.") + c.view);
        frames(1);
        EXPECT_TRUE(picture.enabled);
        for (const std::string& line : trace)
            EXPECT_EQ(line.find(c.picture), std::string::npos) << line;
    }
}

// The wider views follow a change made closer: the chest opens once its latch has sprung, the
// crawlspace is lit by the flashlight and its lever goes down when pulled, the panel's lamp
// lights with the machine; the cabinet's bolts go once it is wound and its shelf is bare once
// the flashlight is taken; the machine loses its cover and runs, the panel takes its lever and
// the chain goes slack as the bookcase slides; the desk's close-ups lie in shadow until the
// curtains open; the vent opens, the wardrobe's key turns, the winch winds and the boards drop.
TEST_F(Room1Aids, AWiderViewShowsWhatChangedCloser) {
    struct Case {
        std::vector<int> flags;
        const char* stage;
        std::vector<const char*> shown, gone;
    } cases[] = {
        {{},
         "STAGE085",
         {"ChestLatchFromAfar", "ChestLidFromAfar", "ChestLockFromAfar", "ChestHollowFromAfar",
          "ChestSprungFromAfar"},
         {"ChestOpenFromAfar"}},
        {{139},
         "STAGE085",
         {"ChestOpenFromAfar"},
         {"ChestLatchFromAfar", "ChestLidFromAfar", "ChestLockFromAfar", "ChestHollowFromAfar",
          "ChestSprungFromAfar"}},
        {{}, "STAGE087", {"CrawlDarkFromAfar", "CrawlLeverFromAfar"}, {}},
        {{131}, "STAGE087", {"CrawlLeverFromAfar"}, {"CrawlDarkFromAfar"}},
        {{131, 132}, "STAGE087", {}, {"CrawlDarkFromAfar", "CrawlLeverFromAfar"}},
        {{}, "STAGE012", {"PanelLampDarkFromAfar"}, {"PanelLampLitFromAfar"}},
        {{120}, "STAGE012", {"PanelLampLitFromAfar"}, {"PanelLampDarkFromAfar"}},
        {{}, "STAGE010", {"LatchBoltsFromAfar"}, {"FlashlightGoneFromAfar"}},
        {{109, 110, 90}, "STAGE010", {"FlashlightGoneFromAfar"}, {"LatchBoltsFromAfar"}},
        {{},
         "STAGE012",
         {"MachineCoverFromAfar", "PanelSocketBareFromAfar", "PanelLeverUpFromAfar", "ChainTautFromAfar"},
         {"MachineLeverDownFromAfar", "MachineRunningFromAfar", "ChainSlackFromAfar"}},
        {{118, 119, 120, 121, 122, 113},
         "STAGE012",
         {"MachineLeverDownFromAfar", "MachineRunningFromAfar", "ChainSlackFromAfar"},
         {"MachineCoverFromAfar", "PanelSocketBareFromAfar", "PanelLeverUpFromAfar", "ChainTautFromAfar"}},
        {{120, 121}, "STAGE018", {}, {"PanelSocketEmpty"}},
        {{}, "STAGE022", {"DeskShadowOverDrawer"}, {}},
        {{111}, "STAGE022", {}, {"DeskShadowOverDrawer"}},
        {{84, 129},
         "STAGE011",
         {"VentGrilleAsideFromAfar", "WardrobeUnlockedFromAfar"},
         {"VentCoverFromAfar"}},
        {{133, 134, 135},
         "STAGE056",
         {"WinchChainTautFromAfar"},
         {"WinchChainSlackFromAfar", "FloorboardsFromAfar"}},
        {{146}, "STAGE145", {}, {"HatchOpenOverInscription"}},
        {{146, 145}, "STAGE145", {"HatchOpenOverInscription"}, {}},
        {{146, 145}, "STAGE146", {"HatchOpenByPortrait"}, {}},
        {{146, 145}, "STAGE152", {"HatchOpenByShelf"}, {}},
        {{146}, "STAGE148", {}, {"HatchOpenOverHollow"}},
        {{146, 145}, "STAGE148", {"HatchOpenOverHollow"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stage << " with " << c.flags.size() << " flags");
        enter(c.flags, c.stage);
        for (const char* name : c.shown)
            EXPECT_TRUE(object(name).get<engine::Image>()->enabled) << name;
        for (const char* name : c.gone)
            EXPECT_FALSE(object(name).get<engine::Image>()->enabled) << name;
    }
}

// The study lies in one dim light while its curtains are shut, every wall and close-up alike and
// over a lock's dials too, and in daylight once they open, the sun on the desk with it; no other
// place has the study's light.
TEST_F(Room1Aids, TheStudyIsDimOnEveryViewUntilTheCurtainsOpen) {
    for (const char* n : {"001", "006", "010", "011", "012", "014", "015", "020", "036", "084"}) {
        const std::string stage = std::string("STAGE") + n, shade = std::string("S") + n + "Shade";
        for (bool open : {false, true}) {
            SCOPED_TRACE(::testing::Message() << stage << (open ? " open" : " shut"));
            enter(open ? std::vector<int>{111} : std::vector<int>{}, stage);
            EXPECT_EQ(object(shade).get<engine::Image>()->enabled, !open);
        }
    }
    enter({}, "STAGE006");
    EXPECT_TRUE(object("DeskShadowOverBox").get<engine::Image>()->enabled);
    const std::vector<engine::Object*>& drawn = object("Stage006").children(); // in drawing order
    auto at = [&](const char* name) { return std::find(drawn.begin(), drawn.end(), &object(name)); };
    EXPECT_LT(at("Braskbox1Answer_boxButton2"), at("S006Shade")) << "the dials lie under the light";
    EXPECT_LT(at("DeskShadowOverBox"), at("S006Shade"));
    setFlag(111);
    EXPECT_FALSE(object("DeskShadowOverBox").get<engine::Image>()->enabled) << "the sun on the box";
    for (const char* elsewhere : {"S054Shade", "S085Shade", "S112Shade", "S144Shade"})
        EXPECT_EQ(rt.find(elsewhere), nullptr) << elsewhere;
}

// A tap lands on what is drawn there: the narrow door beside the bookcase's fixed end, once the
// shelves have slid away, leads to the door's view as the end does, and while the bookcase
// stands its clock and globe keep their own taps over it; the hatch's gilded face answers
// with its own line beside the lock, the gold key in the lock or not.
TEST_F(Room1Aids, ATapLandsOnTheThingDrawnThere) {
    // A point of a wall's drawing on the canvas, in the stage shown, whose view starts at x0, y0
    // and is width drawing units wide (content/art/room/study.toml).
    auto at = [&](const char* stage, float x0, float y0, float width, float x, float y) {
        const engine::Rect r = object(stage).canvasRect();
        return engine::Vec2{r.x + (x - x0) / width * r.w, r.y + (y - y0) / width * r.w};
    };
    const float door[][2] = {{3350, 2000}, {3340, 3270}, {3100, 4000}}; // its top, knob and foot
    enter({}, "STAGE012");
    for (const char* scenery : {"S012ShelfClock", "S012Globe"})
        EXPECT_EQ(rt.ui().buttonAt(object(scenery).canvasCentre()), &object(scenery)) << scenery;
    for (auto [x, y] : door)
        EXPECT_EQ(rt.ui().buttonAt(at("Stage012", 0, 0, 4320, x, y)), &object("S012Bookcase"))
            << x << ", " << y;
    for (auto [x, y] : door) {
        enter({113}, "STAGE012");
        ASSERT_FALSE(object("Kesi13").activeSelf());
        rt.ui().queueTap(at("Stage012", 0, 0, 4320, x, y));
        frames(1);
        EXPECT_EQ(object("PanelRooms").localPosition().x, -18 * 2500.0f) << x << ", " << y;
    }
    // The hidden study's coat hangs clear of the turn arrow beside it: its collar and its hem
    // are the coat's (content/art/room/hidden.toml: the whole wall).
    enter({}, "STAGE054");
    for (auto [x, y] : {std::array<float, 2>{200, 1400}, std::array<float, 2>{190, 2150}})
        EXPECT_EQ(rt.ui().buttonAt(at("Stage054", 0, 0, 4320, x, y)), &object("S054Coat")) << x << ", " << y;
    // The hatch's face answers for its sun while it is shut and for the ladder once it is open;
    // the padlock, and then the ladder's foot where it hung, takes the tap that climbs.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "locked");
        enter(open ? std::vector<int>{130} : std::vector<int>{}, "STAGE084");
        EXPECT_EQ(rt.ui().buttonAt(object("S084Lock").canvasCentre()), &object("S084Lock"));
        EXPECT_EQ(object("HatchOpenAtLock").get<engine::Image>()->enabled, open);
        rt.ui().queueTap(at("Stage084", 2830, 1250, 900, 3280, 1780));
        frames(1);
        EXPECT_EQ(answer().caption(), open ? "The hatch stands open. The ladder leads up into the dark."
                                           : "A sun is worked into the gilt of the hatch, every ray of it.");
    }
}

} // namespace

namespace {

// A sequence step that ends early (here the last one: the strip it moves is gone) still counts as
// run, so the room takes taps again once the sequence's time is over.
TEST_F(Room1Scene, ASequenceStepCutShortStillLetsTheRoomTakeTaps) {
    frames(2);
    for (const char* close : {"StoryCloseButton", "HowtoCloseButton"})
        rt.ui().tap(object(close));
    frames(60);
    rt.ui().tap(object("S001Window"));
    rt.ui().tap(object("S026Cord"));
    frames(1);
    auto* curtains = static_cast<room::RuleComponent*>(rt.findActive(*registry().find("BraskAmime1")));
    ASSERT_TRUE(curtains && curtains->stepsPending());
    curtains->PanelRooms = nullptr; // its last step, "stage 028", ends where it starts
    frames(6 * 60);
    EXPECT_FALSE(curtains->stepsPending());
    EXPECT_TRUE(object("S027Back").get<engine::Button>()->interactable);
}

} // namespace
