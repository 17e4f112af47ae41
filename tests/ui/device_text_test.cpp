/*
 * Runs short driver scripts in a Session and checks how scenes adapt to the device they start on:
 * texts and font sizes follow its language, and full screen is left on certain models. Device
 * commands come before the scene command in each script, since the expected results depend on what
 * the scene finds as it starts. Table cases each get a new Session, so nothing carries over
 * between them.
 */
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "tests/scenes/game_session.h"

namespace scenestest {
namespace {

const char* kLocalised = R"([[object]]
name = "Greeting"
  [[object.component]]
  type = "Text"
  text = "Hello"
  fontSize = 40
  [[object.component]]
  type = "TextLocalizer"
  JapaneseText = "こんにちは"
  JapaneseFontSize = 0
  koreanText = "안녕하세요"
  koreanFontSize = 52
  ChineseText = "你好"
  ChineseFontSize = 36

[[object]]
name = "Blank"
  [[object.component]]
  type = "Text"
  text = "Scene text"
  fontSize = 30
  [[object.component]]
  type = "TextLocalizer"
  koreanFontSize = 44
)";

TEST(TextLocalizer, FollowsTheSystemLanguageOnceAsTheSceneStarts) {
    TempDir dir;
    dir.write("localised.toml", kLocalised);
    struct Case {
        const char* language;
        const char* text;
        int size;
        const char* blank; // the second text, which has only a Korean font size
        int blankSize;
    };
    for (const Case& c :
         {Case{"English", "Hello", 40, "Scene text", 30},
          Case{"Japanese", "こんにちは", 40, "", 30}, // size 0 keeps the scene's
          Case{"Korean", "안녕하세요", 52, "", 44}, Case{"ChineseTraditional", "你好", 36, "", 30},
          Case{"ChineseSimplified", "Hello", 40, "Scene text", 30},
          Case{"French", "Hello", 40, "Scene text", 30}}) {
        SCOPED_TRACE(c.language);
        Session s({{dir.path()}, ""});
        // The second language command comes after the scene has started and must change nothing:
        // in the French case a late switch would turn "Hello" at 40 into the Korean text at 52.
        s.run(std::string("language ") + c.language + "\nscene localised\nlanguage Korean\nframes 2");
        auto& greeting = s.component<engine::Text>("Greeting");
        EXPECT_EQ(greeting.text, c.text);
        EXPECT_EQ(greeting.fontSize, c.size);
        auto& blank = s.component<engine::Text>("Blank");
        EXPECT_EQ(blank.text, c.blank) << "an empty localised text still replaces the scene's";
        EXPECT_EQ(blank.fontSize, c.blankSize);
    }
}

TEST(TextLocalizer, TheGameScenesCarryTextsForTheThreeLanguages) {
    Session s;
    s.run("language Japanese\nscene title");
    EXPECT_EQ(s.component<engine::Text>("NewGameButton").text, "はじめから");
    // The same session can change language here because the newly loaded scene starts its own
    // localizers.
    s.run("language ChineseTraditional\nscene parts/room1_menus");
    EXPECT_EQ(s.component<engine::Text>("MenuOpenButton").text, "選單");
}

TEST(SysInfo, LeavesFullScreenOnTwoModelsOnly) {
    struct Case {
        const char* model;
        bool off;
    };
    // Extra words after a listed model still match, but a shorter name or different letter case
    // does not.
    for (const Case& c :
         {Case{"Google Pixel 3 XL", true}, Case{"Google Pixel 3 XL (G013D)", true},
          Case{"Sharp AQUOS R2", true}, Case{"Sharp AQUOS R2 compact", true}, Case{"Google Pixel 3", false},
          Case{"Sharp AQUOS", false}, Case{"google pixel 3 xl", false}, Case{"Desktop", false}}) {
        SCOPED_TRACE(c.model);
        Session s;
        int switched = 0;
        // Installed before the script runs, so the switch is counted as the scene starts; a count
        // of exactly 1 after three frames also rules out a repeat on each frame.
        s.rt.device().fullscreenSwitch = [&] { ++switched; };
        auto trace = s.run(std::string("model ") + c.model + "\nscene splash\nframes 3");
        EXPECT_EQ(switched, c.off ? 1 : 0);
        EXPECT_EQ(contains(trace, "fullscreen off"), c.off);
    }
}

} // namespace
} // namespace scenestest
