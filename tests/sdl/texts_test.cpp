// Every text a player reads, in English, Japanese, Korean and Traditional Chinese: each comes
// from its scene's TextLocalizer or from the localisation table, and each fits its box when set
// with the real font, its lines broken by the language's rules. Then the screens themselves,
// photographed in the four languages into test-output/screens/ to be looked at.

#include <filesystem>
#include <map>
#include <set>

#include "backends/sdl/sdl_app.h"
#include "backends/sdl/text_layout.h"
#include "engine/object.h"
#include "room/selected_item_name.h"
#include "tests/sdl/window_fixture.h"
#include "ui/text_localizer.h"

namespace sdltest {
namespace {

using Lines = std::vector<std::string>;

// One unit a character, so that the cases read as what fits.
int characterCount(std::string_view s) {
    return int(std::count_if(s.begin(), s.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(TextBreaks, FollowEachLanguagesRules) {
    struct Case {
        const char* text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        {"Tap the edges of the view", 12, {"Tap the", "edges of the", "view"}},
        {"unbreakable", 4, {"unbr", "eaka", "ble"}},                 // a word too long breaks where it fills
        {"在選單中存檔。", 6, {"在選單中存", "檔。"}},               // 。never starts a line
        {"「はい」と言った。", 4, {"「はい」", "と言っ", "た。"}},   // nor 」; 「 never ends one
        {"まちょっと", 2, {"ま", "ちょ", "っと"}},                   // small kana stay with the one before
        {"화면 가장자리를 눌러", 7, {"화면", "가장자리를", "눌러"}}, // Korean breaks at its spaces
        {"One\ntwo", 20, {"One", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(backends::breakLines(c.text, c.width, characterCount), c.lines);
    }
}

struct Language {
    const char* name;
    long face; // the font collection's face for it, as the renderer picks
};
const Language kLanguages[] = {{"English", 0}, {"Japanese", 0}, {"Korean", 1}, {"ChineseTraditional", 3}};
const char* const kTranslated[] = {"Japanese", "Korean", "ChineseTraditional"};

struct ScreenScene {
    const char* name;
    const char* before;
};
const ScreenScene kScreenScenes[] = {{"splash", nullptr},  {"gdpr", nullptr},    {"title", nullptr},
                                     {"opening", nullptr}, {"ending1", nullptr}, {"ending2", nullptr},
                                     {"room1", "title"}};

class Texts : public ::testing::Test {
  protected:
    Texts() { testsupport::registerGameTypes(registry); }
    void load(const ScreenScene& s, const std::string& language) {
        rt.reset();
        rt = testsupport::makeGameRuntime(registry);
        rt->device().language = language;
        rt->device().reachability = engine::Reachability::None; // the no-connection bar shows too
        if (s.before) rt->loadScene(s.before);
        rt->loadScene(s.name);
        rt->frame(); // start hooks: the TextLocalizers
        rt->frame(); // and those of what the first frame shows
    }
    engine::Registry registry;
    std::unique_ptr<engine::Runtime> rt;
};

TEST_F(Texts, EveryTextAPlayerReadsHasEachLanguage) {
    for (const ScreenScene& s : kScreenScenes) {
        SCOPED_TRACE(s.name);
        // What each object says in English, once its scene has started.
        std::map<std::string, std::pair<std::string, std::string>> english; // text, label
        std::set<std::string> items;
        load(s, "English");
        rt->forEachInOrder([&](engine::Object& o) {
            auto* text = o.get<engine::Text>();
            auto* button = o.get<engine::Button>();
            // The country table's names (each begins with a space) are shown as the table has them.
            std::string t = text && !text->text.starts_with(' ') ? text->text : "";
            std::string l = button ? button->label : "";
            if (!o.persistent() && (!t.empty() || !l.empty())) english[o.name()] = {t, l};
            if (auto* item = o.get<room::ItemName>()) items.insert(item->text);
        });
        for (const char* language : kTranslated) {
            load(s, language);
            const engine::TextTable& table = rt->texts();
            // Changed from the English, or translated to the same words (an "OK") by the table.
            auto expectTranslated = [&](const std::string& was, const std::string& now,
                                        const std::string& where) {
                if (was.empty()) return;
                EXPECT_TRUE(now != was || table.find(was, language))
                    << where << ": \"" << was << "\" has no " << language << " text";
            };
            for (const auto& [name, words] : english) {
                engine::Object* o = rt->find(name);
                ASSERT_NE(o, nullptr) << name;
                auto* text = o->get<engine::Text>();
                auto* button = o->get<engine::Button>();
                expectTranslated(words.first, text ? text->text : "", name);
                expectTranslated(words.second, button ? button->label : "", name + "'s label");
            }
            for (const std::string& item : items)
                EXPECT_NE(table.find(item, language), nullptr)
                    << "the item " << item << " has no " << language;
        }
    }
}

TEST_F(Texts, EveryTextFitsItsBoxInEveryLanguage) {
    for (const Language& language : kLanguages) {
        backends::TextMeasure measure(backends::SdlOptions{}.fontPath, language.face);
        ASSERT_TRUE(measure.ok()) << "the font " << backends::SdlOptions{}.fontPath;
        for (const ScreenScene& s : kScreenScenes) {
            SCOPED_TRACE(std::string(s.name) + " in " + language.name);
            load(s, language.name);
            int checked = 0;
            rt->forEachInOrder([&](engine::Object& o) {
                auto* text = o.get<engine::Text>();
                const engine::Vec2 box = o.size();
                if (!text || text->text.empty() || box.x <= 0 || box.y <= 0) return;
                ++checked;
                const Lines lines = measure.lines(text->text, text->fontSize, int(box.x));
                for (const std::string& line : lines)
                    EXPECT_LE(measure.width(line, text->fontSize), box.x)
                        << o.name() << ": \"" << line << "\" is wider than its box";
                EXPECT_LE(int(lines.size()) * measure.lineHeight(text->fontSize), box.y + 2)
                    << o.name() << ": " << lines.size() << " lines of \"" << text->text
                    << "\" are taller than its box";
            });
            EXPECT_GT(checked, 0);
            // The selected item's name shows under the bar, on one line.
            engine::Object* shown = nullptr;
            rt->forEachInOrder([&](engine::Object& o) {
                if (o.get<room::SelectedItemName>()) shown = &o;
            });
            const auto* label = shown ? shown->get<engine::Text>() : nullptr;
            if (!label) continue;
            rt->forEachInOrder([&](engine::Object& o) {
                if (auto* item = o.get<room::ItemName>()) {
                    EXPECT_LE(measure.width(rt->localised(item->text), label->fontSize), shown->size().x)
                        << "the item name \"" << rt->localised(item->text) << "\"";
                }
            });
        }
    }
}

// While offline the no-connection bar lies over everything, so no words may lie under it: each
// text's lines, as the renderer sets them (centred in its box), in every language, on every
// screen, in every window where it opens, shown or not yet (a notice, a filled-in line).
TEST_F(Texts, NoWordsLieUnderTheNoConnectionBar) {
    auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    auto inside = [](const engine::Object& o, const engine::Object* of) {
        for (const engine::Object* a = &o; a; a = a->parent())
            if (a == of) return true;
        return false;
    };
    for (const Language& language : kLanguages) {
        backends::TextMeasure measure(backends::SdlOptions{}.fontPath, language.face);
        ASSERT_TRUE(measure.ok());
        for (const ScreenScene& s : kScreenScenes) {
            SCOPED_TRACE(std::string(s.name) + " in " + language.name);
            load(s, language.name);
            const engine::Object* overlay = rt->find("NetworkWindow");
            if (!overlay || overlay->persistent()) continue;
            ASSERT_TRUE(overlay->activeSelf()) << "the bar is not shown offline";
            std::vector<engine::Rect> bar;
            rt->forEachInOrder([&](engine::Object& o) {
                auto* img = o.get<engine::Image>();
                if (inside(o, overlay) && img && img->color.a > 0) bar.push_back(o.canvasRect());
            });
            ASSERT_FALSE(bar.empty());
            rt->forEachInOrder([&](engine::Object& o) {
                auto* text = o.get<engine::Text>();
                if (!text || text->text.empty() || o.persistent() || inside(o, overlay)) return;
                engine::Object* window = &o; // windows open at x = 0: look there
                while (window->parent())
                    window = window->parent();
                const engine::Vec3 at = window->localPosition();
                if (window->get<engine::Window>()) window->placeQuietly({0, at.y, at.z});
                const engine::Rect box = o.canvasRect();
                window->placeQuietly(at);
                if (box.w <= 0 || box.h <= 0) return;
                const Lines lines = measure.lines(text->text, text->fontSize, int(box.w));
                float width = 0;
                for (const std::string& line : lines)
                    width = std::max(width, float(measure.width(line, text->fontSize)));
                const float height = float(lines.size() * measure.lineHeight(text->fontSize));
                const float left = text->align == "left"    ? box.x
                                   : text->align == "right" ? box.x + box.w - width
                                                            : box.x + (box.w - width) / 2;
                const engine::Rect set{left, box.y + (box.h - height) / 2, width, height};
                for (const engine::Rect& b : bar)
                    EXPECT_FALSE(overlaps(set, b))
                        << o.name() << ": \"" << text->text << "\" lies under the no-connection bar";
            });
        }
    }
}

} // namespace
} // namespace sdltest

namespace sdltest {
namespace {

// Every screen a player meets, in the window, in the four languages: kept as pictures in
// test-output/screens/ (LANGUAGE-SCREEN.png), with the checks a look at them makes.
class Screens : public GameWindowTest {
  protected:
    // Keeps the picture; in the Asian languages, no shown text may still be English words.
    backends::Picture shot(const std::string& language, const std::string& screen) {
        backends::Picture p = app->capture();
        const auto dir = std::filesystem::current_path() / "test-output" / "screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(backends::savePng(p, (dir / (language + "-" + screen + ".png")).string()));
        if (language == "English") return p;
        static const std::set<std::string> kNames = {"OK", "BGM", "Twitter", "Facebook", "J.H."};
        rt->forEachInOrder([&](engine::Object& o) {
            auto* text = o.get<engine::Text>();
            if (!o.activeInHierarchy() || !text || kNames.count(text->text) || text->text.starts_with(' '))
                return;
            int letters = 0; // a run of Latin letters: an English word left over
            for (char c : text->text) {
                letters = std::isalpha(static_cast<unsigned char>(c)) ? letters + 1 : 0;
                EXPECT_LT(letters, 3)
                    << screen << ": " << o.name() << " still reads \"" << text->text << "\"";
                if (letters >= 3) break;
            }
        });
        return p;
    }

    // The topmost modal window shows its wooden frame at the middle of its left edge.
    void expectFramed(const backends::Picture& p, const std::string& screen) {
        const engine::Object* top = rt->windows().modalRoot();
        ASSERT_NE(top, nullptr) << screen << ": no dialog open";
        engine::Rect r = top->canvasRect();
        const float left = std::max(r.x, 0.f) + 11, mid = std::clamp(r.y + r.h / 2, 200.f, 1700.f);
        EXPECT_TRUE(colourNear(p, at(left, mid), 61, 42, 26, 24))
            << screen << ": " << top->name() << "'s frame";
    }
};

TEST_F(Screens, EveryScreenInEveryLanguage) {
    open("", 540, 960);
    for (const Language& language : kLanguages) {
        const std::string lang = language.name;
        SCOPED_TRACE(lang);
        // A first start each time: the consent step comes again.
        play("language " + lang +
             "\nplatform android\nscene splash\nconsent 0 off\nconsent 1 off\nframes 20\n");
        shot(lang, "1-splash");
        play("wait 2.1\n");
        shot(lang, "2-consent");
        play("select CountryList 56\ntap ConfirmCountryButton\nframes 2\n");
        expectFramed(shot(lang, "3-consent-notice"), "notice");
        play("tap DeclineButton\nframes 2\n");
        expectFramed(shot(lang, "4-consent-quit-offer"), "quit offer");
        play("tap BackToNoticeButton\ntap AcceptButton\nframes 2\n");
        shot(lang, "5-consent-thanks");
        play("scene title\nframes 2\n");
        shot(lang, "6-title");
        play("key back\nwait 1\n");
        expectFramed(shot(lang, "7-title-quit-dialog"), "quit dialog");
        play("tap QuitNoButton\nwait 1\ntap NewGameButton\nwait 4\n");
        expectFramed(shot(lang, "8-room-story"), "story");
        play("tap StoryCloseButton\nwait 1\n");
        expectFramed(shot(lang, "9-room-howto"), "how to play");
        play("tap HowtoCloseButton\nwait 1\nflag 8 on\nframes 2\ntap Slot8\nframes 2\n");
        shot(lang, "10-room");
        play("call Moves.STAGE101\nframes 2\n"); // the longest words on a paper, and a plate's
        shot(lang, "10a-room-paper");
        play("call Moves.STAGE044\nframes 2\n");
        shot(lang, "10b-room-plate");
        play("call Moves.STAGE001\nframes 2\n");
        play("tap MenuOpenButton\nwait 1\n");
        const backends::Picture menu = shot(lang, "11-room-menu");
        expectFramed(menu, "menu");
        play("tap MenuHowtoButton\nwait 1\n");
        EXPECT_EQ(rt->windows().modalRoot()->name(), "Howto") << "how to play opens over the menu";
        shot(lang, "12-room-menu-howto");
        play("tap HowtoCloseButton\nwait 1\ntap MenuTitleButton\nwait 1\nnet none\nframes 2\n");
        const backends::Picture dialog = shot(lang, "13-room-back-to-title-offline");
        expectFramed(dialog, "back to title");
        // Behind the dialog the menu is dimmed; the no-connection bar is over everything (its
        // plate's face, beside the words).
        const engine::Vec2 behind = at(80, 250);
        EXPECT_LT(dialog.at(int(behind.x), int(behind.y)).r, menu.at(int(behind.x), int(behind.y)).r / 2);
        const engine::Rect bar = rt->find("NoConnectionBar")->canvasRect();
        EXPECT_TRUE(colourNear(dialog, at(bar.x + bar.w - 24, bar.y + bar.h / 2), 140, 26, 26, 30))
            << "the no-connection bar";
        play("net local\ntap TitleNoButton\nwait 1\ntap MenuCloseButton\nwait 1\nscene opening\nframes 2\n");
        shot(lang, "14-opening");
        // The ending's first seconds offline: the bar over the words' column, the greeting on
        // its ribbon's red cloth (beside the words, at the band's end).
        play("net none\nscene ending1\nframes 2\n");
        const backends::Picture card = shot(lang, "15-ending1-card-offline");
        const engine::Rect endBar = rt->find("NoConnectionBar")->canvasRect();
        EXPECT_TRUE(colourNear(card, at(endBar.x + endBar.w - 24, endBar.y + endBar.h / 2), 140, 26, 26, 30))
            << "the no-connection bar";
        const engine::Rect ribbon = rt->find("Cover1")->canvasRect();
        const engine::Vec2 onCloth = at(ribbon.x + 112, ribbon.y + 100);
        const auto cloth = card.at(int(onCloth.x), int(onCloth.y));
        EXPECT_TRUE(cloth.r > 90 && cloth.r > 2 * cloth.g && cloth.r > 2 * cloth.b)
            << "the ribbon's cloth: " << int(cloth.r) << "," << int(cloth.g) << "," << int(cloth.b);
        play("net local\nwait 6.5\n");
        shot(lang, "16-ending1");
        play("scene ending2\nwait 6.5\n");
        shot(lang, "17-ending2");
    }
}

} // namespace
} // namespace sdltest
