// The localisation table: texts and button labels take the device's language as their scene
// loads; a text or a language the table lacks stays as written; a broken table names its line.

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// Sign carries a Text and a Button, so one object covers both kinds of translated field. Other
// holds a text that none of the tables below has as a key.
constexpr const char* kScene = R"(
[[object]]
name = "Sign"
size = [400, 100]
  [[object.component]]
  type = "Text"
  text = "Look up"
  [[object.component]]
  type = "Button"
  onTap = ["Probe.Ping"]
  label = "The window"
  [[object.component]]
  type = "Probe"

[[object]]
name = "Other"
  [[object.component]]
  type = "Text"
  text = "Not in the table"
)";

struct LocalisationTable : EngineTest {
    TempDir dir;
    // Writes the table and the scene into one folder and resets the engine onto it. The language
    // is set here, before the test calls loadScene, because texts are translated as the scene
    // loads; setting it afterwards would be too late for them.
    void start(const std::string& table, const std::string& language) {
        dir.write("texts.toml", table);
        dir.write("signs.toml", kScene);
        reset({dir.path()});
        rt->device().language = language;
    }
    const std::string& text(const char* name) { return object(name).get<engine::Text>()->text; }
};

TEST_F(LocalisationTable, ScenesLoadInTheDevicesLanguage) {
    // The key is the text exactly as the scene writes it. Only "Look up" has a Korean entry, which
    // the second part relies on.
    const std::string table = "\"Look up\" = { Japanese = \"見上げる\", Korean = \"위를 본다\" }\n"
                              "\"The window\" = { Japanese = \"窓\" }\n";
    start(table, "Japanese");
    rt->loadScene("signs");
    EXPECT_EQ(text("Sign"), "見上げる");
    EXPECT_EQ(object("Sign").get<engine::Button>()->label, "窓");
    EXPECT_EQ(text("Other"), "Not in the table");
    EXPECT_EQ(rt->localised("The window"), "窓");

    start(table, "Korean"); // the label has no Korean: English stays
    rt->loadScene("signs");
    EXPECT_EQ(text("Sign"), "위를 본다");
    EXPECT_EQ(object("Sign").get<engine::Button>()->label, "The window");

    // No entry lists English, so the scene's own wording has to come through.
    start(table, "English");
    rt->loadScene("signs");
    EXPECT_EQ(text("Sign"), "Look up");
}

TEST_F(LocalisationTable, ABrokenTableNamesItsLineAndLoadsNothing) {
    const struct {
        const char* table;
        int line;
        const char* says;
    } cases[] = {
        {"\"Look up\" = { Japanese = \"見上げる\" }\n\"Back\" = { Japanese = 3 }\n", 2,
         "in Japanese is not text"},
        {"\"Back\" = \"戻る\"\n", 1, "is not a table of languages"},
        {"\"Back\" = { Japanese = \n", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        start(c.table, "Japanese");
        try {
            rt->loadScene("signs");
            ADD_FAILURE() << "loaded";
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find("texts.toml:" + std::to_string(c.line) + ":"),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // The refusal must leave no object behind, even where another entry of the table was good.
        EXPECT_EQ(rt->find("Sign"), nullptr);
    }
}

} // namespace
} // namespace enginetest
