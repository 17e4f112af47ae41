// Broken scene files: each names file, line and the offending name, and leaves the running
// scene exactly as it was.

#include <chrono>
#include <functional>

#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// Feeds the scene loader files that must fail, plus some at the edge of what is allowed, and
// checks the error text and the scene that was running before. A table pairs small TOML texts with
// the line and message expected, and one loop writes each to a temporary content folder and loads
// it. The fixture starts a known good scene first, and its helper checks after a failure that this
// scene is unchanged and still runs. Further tests cover non-ASCII text, scene names, very large
// hierarchies, loads requested for a later frame and field callbacks that throw.
struct Broken {
    // Only labels a failing expectation; it plays no part in the load.
    const char* what;
    const char* toml;
    // Counted from 1 over the text in toml, so each \n before the offending key adds one.
    int line;
    const char* message; // what follows "FILE:LINE: " ("": any text, for the TOML parser's own)
};

// The scene that runs while the broken ones fail.
constexpr const char* kGood = R"([[object]]
name = "Fine"
  [[object.component]]
  type = "Probe"
  [[object.component]]
  type = "Text"
[[object]]
name = "Plain"
)";

const Broken kBroken[] = {
    {"malformed TOML", "[[object]]\nname = \"A\"\nsize = [1, 2\n", 3, ""},
    {"unknown section", "[settings]\nspeed = 1\n", 1, "unknown section 'settings'"},
    {"unknown component type", "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Sprite\"\n", 4,
     "unknown component type 'Sprite'"},
    {"unknown field", "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Text\"\ncolour = [1, 1, 1]\n",
     5, "unknown field 'colour' of Text"},
    {"unknown object property", "[[object]]\nname = \"A\"\nscale = 2\n", 3,
     "unknown object property 'scale'"},
    {"unknown object reference",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Probe\"\ntarget = \"Nobody\"\n", 5,
     "unknown object 'Nobody'"},
    {"unknown parent", "[[object]]\nname = \"A\"\nparent = \"Nobody\"\n", 3, "unknown object 'Nobody'"},
    {"unknown binding type",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Button\"\nonTap = [\"Nope.Ping\"]\n", 5,
     "unknown component type 'Nope'"},
    {"unknown binding operation",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Button\"\nonTap = [\"Probe.Pong\"]\n", 5,
     "unknown operation 'Pong' of Probe"},
    {"number given to an operation that takes none",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Button\"\nonTap = [\"Probe.Ping 2\"]\n", 5,
     "operation 'Probe.Ping' takes no number"},
    {"binding number that is no number",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Button\"\nonTap = [\"Probe.Value two\"]\n", 5,
     "binding 'Probe.Value two': 'two' is not a number"},
    {"binding without an operation",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Button\"\nonTap = [\"Ping\"]\n", 5,
     "binding 'Ping' must read Type.Operation"},
    {"bad binding on a later line of a list",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Button\"\nonTap = [\n  \"Probe.Ping\",\n  "
     "\"Probe.Pong\",\n]\n",
     7, "unknown operation 'Pong' of Probe"},
    {"unknown object on a later line of a list",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Probe\"\ngroup = [\n  \"A\",\n  "
     "\"Nobody\",\n]\n",
     7, "unknown object 'Nobody'"},
    {"duplicate object name", "[[object]]\nname = \"A\"\n[[object]]\nname = \"A\"\n", 4,
     "object 'A' defined twice"},
    {"parent cycle", "[[object]]\nname = \"A\"\nparent = \"B\"\n[[object]]\nname = \"B\"\nparent = \"A\"\n",
     6, "object 'B' would be its own ancestor"},
    {"own parent", "[[object]]\nname = \"A\"\nparent = \"A\"\n", 3, "object 'A' would be its own ancestor"},
    {"component reference to an object without that component",
     "[[object]]\nname = \"Plain\"\n[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Dropdown\"\n"
     "caption = \"Plain\"\n",
     7, "caption: object 'Plain' has no Text component"},
    {"number field given a text",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Text\"\nfontSize = \"big\"\n", 5,
     "fontSize must be a number"},
    {"whole-number field given a fraction",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Text\"\nfontSize = 2.5\n", 5,
     "fontSize must be a whole number"},
    {"whole-number field given a number too large",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Text\"\nfontSize = 1e20\n", 5,
     "fontSize must be a whole number"},
    {"text field given a number",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Text\"\ntext = 3\n", 5, "text must be a text"},
    {"switch given a number",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Button\"\ninteractable = 1\n", 5,
     "interactable must be true or false"},
    {"object reference given a number",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Probe\"\ntarget = 5\n", 5,
     "target must be a text"},
    {"bindings given a number",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Button\"\nonTap = 5\n", 5,
     "onTap must be a list of texts"},
    {"colour with too few numbers",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Image\"\ncolor = [1, 0.5]\n", 5,
     "color must be a list of 3 to 4 numbers"},
    {"position with one number", "[[object]]\nname = \"A\"\nposition = [1]\n", 3,
     "position must be a list of 2 to 3 numbers"},
    {"size given a text", "[[object]]\nname = \"A\"\nsize = \"wide\"\n", 3,
     "size must be a list of 2 numbers"},
    {"active given a text", "[[object]]\nname = \"A\"\nactive = \"yes\"\n", 3,
     "active must be true or false"},
    {"object without a name", "[[object]]\nactive = true\n", 1, "object without a name"},
    // Values of the wrong type, and numbers that are not finite.
    {"object given a number", "object = 5\n", 1, "object must be a list of tables ([[object]])"},
    {"object list holding a number", "object = [5]\n", 1, "an object must be a table"},
    {"name given a number", "[[object]]\nname = 5\n", 2, "name must be a text"},
    {"components given a number", "[[object]]\nname = \"A\"\ncomponent = 5\n", 3,
     "component must be a list of tables ([[object.component]])"},
    {"type given a list", "[[object]]\nname = \"A\"\n[[object.component]]\ntype = [\"Text\"]\n", 4,
     "type must be a text"},
    {"parent given a number", "[[object]]\nname = \"A\"\nparent = 1\n", 3, "parent must be a text"},
    {"template section given a number", "template = 5\n", 1,
     "template must be a table of templates ([[template.NAME]])"},
    {"template given a number", "template.row = 5\n[[object]]\nuse = \"row\"\n", 1,
     "template 'row' must be a list of tables ([[template.row]])"},
    {"include given a number", "include = 5\n", 1, "include must be a list of texts"},
    {"position of nan", "[[object]]\nname = \"A\"\nposition = [nan, 0]\n", 3,
     "position must be a finite number"},
    {"position of inf", "[[object]]\nname = \"A\"\nposition = [0, -inf]\n", 3,
     "position must be a finite number"},
    {"size beyond a float", "[[object]]\nname = \"A\"\nsize = [1e39, 1]\n", 3,
     "size must be a finite number"},
    {"rotation of inf", "[[object]]\nname = \"A\"\nrotation = inf\n", 3, "rotation must be a finite number"},
    {"number field of nan",
     "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Text\"\nfontSize = nan\n", 5,
     "fontSize must be a finite number"},
    // Names that would reach files outside the content folders.
    {"include of a path out", "include = [\"../../etc/x.toml\"]\n", 1,
     "'../../etc/x.toml' is not a scene file name in the content folders"},
    {"include of an absolute path", "include = [\"/etc/x.toml\"]\n", 1,
     "'/etc/x.toml' is not a scene file name in the content folders"},
    {"data file of a path out",
     "[[template.t]]\nname = \"{n}\"\n[[object]]\nuse = \"t\"\neach = \"../rows.toml#rows\"\n", 5,
     "'../rows.toml' is not a data file name in the content folders"},
    // toml++ would reach code it marks unreachable on these.
    {"stray byte above 0x7f after a value", "a = 1\xc2\xa1\n", 1, "byte 0xc2 outside a string or comment"},
    {"stray byte after a long string", "[[object]]\nname = \"\"\"A\"\"\"\"\xa1\n", 2,
     "byte 0xa1 outside a string or comment"},
    {"component without a type", "[[object]]\nname = \"A\"\n[[object.component]]\ntext = \"x\"\n", 3,
     "component without a type"},
};

// Each test gets its own folder and a freshly loaded base scene. Tests that load another scene
// successfully replace the base one, so expectBaseSceneRunning holds only while every later load
// has failed.
struct SceneErrors : EngineTest {
    TempDir dir;
    SceneErrors() {
        // Makes the temporary folder the content folder, so it must come before the load that
        // looks for base.toml there.
        reset({dir.path()});
        dir.write("base.toml", kGood);
        rt->loadScene("base");
        // Runs a first frame so that whatever the scene logs on starting is out before the next
        // line.
        rt->frame();
        // Drops the lines logged so far. The tests compare whole logs, and leftovers from loading
        // base would show up in them.
        take();
    }
    // The running scene is the base one, untouched: its objects, none of the broken file's,
    // no hooks run, and it still runs.
    void expectBaseSceneRunning(const std::string& what) {
        // A load that switched scenes before failing would show the broken file's name here.
        EXPECT_EQ(rt->sceneName(), "base") << what;
        EXPECT_NE(rt->find("Fine"), nullptr) << what;
        // The broken files mostly name their object A, so one left behind by a half-done load is
        // found under that name.
        EXPECT_EQ(rt->find("A"), nullptr) << what;
        // Fine and Plain have no parent, so they are the two roots; a stray object under another
        // name would raise the count.
        EXPECT_EQ(rt->roots().size(), 2u) << what;
        // The probe reports updates just for this one frame, which gives exactly one hook line to
        // compare.
        probe("Fine").updates = true;
        rt->frame();
        EXPECT_EQ(take("hook "), (Lines{"hook Fine update"})) << what;
        // Must be switched off again: later tests and loop rounds compare the full log after a
        // frame, and an extra "hook Fine update" would break them.
        probe("Fine").updates = false;
    }
};

// All cases share one runtime and overwrite the same broken.toml, and base is not reloaded between
// them. Damage that builds up over several failed loads therefore shows as well.
TEST_F(SceneErrors, EachBrokenFileNamesFileLineAndNameAndLeavesTheSceneRunning) {
    for (const Broken& c : kBroken) {
        dir.write("broken.toml", c.toml);
        try {
            rt->loadScene("broken");
            // Reached only when loadScene returns without throwing, which means the broken file
            // was accepted.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const engine::SceneError& e) {
            // For the parent cycle this gives "<folder>/broken.toml:6: ", and the whole text must
            // then be that plus "object 'B' would be its own ancestor".
            std::string prefix = dir.file("broken.toml") + ":" + std::to_string(c.line) + ": ";
            EXPECT_EQ(e.file(), dir.file("broken.toml")) << c.what;
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            // An empty message marks text that comes from the TOML parser. Its wording is not
            // pinned down; something must merely follow the prefix, while file and line are still
            // checked exactly above.
            if (*c.message)
                EXPECT_EQ(e.what(), prefix + c.message) << c.what;
            else
                EXPECT_GT(std::string(e.what()).size(), prefix.size()) << c.what;
        }
        EXPECT_EQ(take(), Lines{}) << c.what; // no load line, no hooks of the broken scene
        expectBaseSceneRunning(c.what);
    }
}

// The counterpart to the stray byte cases in the table: the check for bytes above 0x7f must know
// where strings and comments begin and end.
TEST_F(SceneErrors, BytesAbove0x7fInStringsAndCommentsAreText) {
    // The ¡ in the comment is the byte pair c2 a1 in UTF-8, the same pair that is refused after "a
    // = 1" in the table. The ''' string spans lines, so the check has to carry its state across
    // line ends.
    dir.write("words.toml", "# Ünïcode in a comment\n[[object]]\nname = \"Zoë\" # ¡\n  [[object.component]]\n"
                            "  type = \"Text\"\n  text = '''\nセーブ\n'''\n");
    // No try block here: an exception from the load fails the test by itself.
    rt->loadScene("words");
    EXPECT_NE(rt->find("Zoë"), nullptr);
}

TEST_F(SceneErrors, SceneNamesStayInsideTheContentFolders) {
    // The form of the name decides, not where it leads: "./base" would reach the existing
    // base.toml and "a/../b" stays inside the folder, yet both are refused. The last entry is a
    // single backslash between two letters.
    for (const char* name : {"../x", "../../etc/passwd", "/etc/x", "a/../b", "./base", "a//b", "", "a\\b"}) {
        try {
            rt->loadScene(name);
            ADD_FAILURE() << name << ": loaded";
        } catch (const engine::SceneError& e) {
            // Tells a refused name from a well-formed one without a file, which is reported as "no
            // scene named".
            EXPECT_NE(std::string(e.what()).find("is not a scene name"), std::string::npos) << e.what();
        }
        expectBaseSceneRunning(name);
    }
}

// Covers both sides of the depth limit: a file exactly 256 levels deep loads, one a level deeper
// is refused, and a loop through all objects is found without a quadratic walk.
TEST_F(SceneErrors, ParentLoopsAndDepthAreCheckedInTimeLinearInTheObjects) {
    // 100,000 objects: walking every object's ancestors would take billions of steps.
    constexpr int kObjects = 100000;
    // A negative parent leaves the parent line out, which makes the object a root.
    auto object = [](int i, int parent) {
        return "[[object]]\nname = \"O" + std::to_string(i) + "\"\n" +
               (parent >= 0 ? "parent = \"O" + std::to_string(parent) + "\"\n" : "");
    };
    // The time measured includes building and writing the texts as well as all three loads.
    const auto started = std::chrono::steady_clock::now();
    // A chain 256 deep, then everything else under its last object: the deepest a file may go.
    std::string wide;
    // O0 to O255 form the chain, O0 being level 1 and O255 level 256. From O256 on, each object
    // has O254 (level 255) as its parent and so also sits at level 256, beside O255.
    for (int i = 0; i < kObjects; ++i)
        wide += object(i, i == 0 ? -1 : i < 256 ? i - 1 : 254);
    dir.write("wide.toml", wide);
    rt->loadScene("wide");
    EXPECT_EQ(rt->find("O99999")->parent(), rt->find("O254"));
    struct Case {
        const char* what;
        // Maps an object's index to its parent's index, negative for none.
        std::function<int(int)> parent;
        const char* message;
    };
    // In the chain, O0 gets parent -1 and is the root; O255 is at level 256 and still allowed,
    // O256 at level 257 is the first refused. In the loop, O0 names O99999, which is defined only
    // at the end of the file, so parents may be named ahead of their definition.
    const Case cases[] = {
        // The first object made the child of the last: one loop through all of them, reported
        // at the line that closes it.
        {"one loop through every object", [](int i) { return i == 0 ? kObjects - 1 : i - 1; },
         "object 'O99999' would be its own ancestor"},
        // The runtime's hierarchy walks are recursive: a chain this deep would overflow its stack.
        {"a chain of every object", [](int i) { return i - 1; },
         "object 'O256' is nested deeper than 256 levels"},
    };
    // The scene running here is "wide", not base, so the base scene check does not apply.
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < kObjects; ++i)
            text += object(i, c.parent(i));
        dir.write("deep.toml", text);
        try {
            rt->loadScene("deep");
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // A generous bound: it is there to catch quadratic growth, about five billion steps for the
    // full chain, not to measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// loadScene throws to its caller, but a requested scene is loaded during a frame, where the error
// must end up in the log instead of leaving frame().
TEST_F(SceneErrors, ARequestedSceneThatFailsIsLoggedAndTheSceneGoesOn) {
    dir.write("broken.toml", "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Sprite\"\n");
    rt->requestScene("broken");
    rt->frame();
    // Compares the whole log, so the failed request may add this one line and nothing else, no
    // hooks included.
    EXPECT_EQ(take(), (Lines{"log " + dir.file("broken.toml") + ":4: unknown component type 'Sprite'"}));
    expectBaseSceneRunning("requested");

    rt->requestScene("missing");
    rt->frame();
    EXPECT_EQ(take(), (Lines{"log missing.toml:0: no scene named 'missing'"}));
    expectBaseSceneRunning("missing");
}

// The callback receives a Picky that already exists, so this load fails after construction has
// begun and the new objects must be discarded again.
TEST_F(SceneErrors, AFieldCallbackThatThrowsFailsTheLoadLikeABadFile) {
    // A data-driven field may refuse a value with an exception of its own.
    struct Picky : engine::Component {};
    // The type must be registered before the load, or the file would fail with "unknown component
    // type" and never reach the callback.
    registry.add<Picky>("Picky").objectField(
        "victim", [](Picky&, engine::Object*) { throw std::runtime_error("no thanks"); });
    // The victim is the object itself, a reference that resolves, so the callback is the only
    // thing that can refuse it.
    dir.write("picky.toml",
              "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Picky\"\nvictim = \"A\"\n");
    // The callback throws a std::runtime_error, but callers of loadScene must see a SceneError.
    // This check does not look at the text; the logged line below does.
    EXPECT_THROW(rt->loadScene("picky"), engine::SceneError);
    rt->requestScene("picky");
    EXPECT_NO_THROW(rt->frame());
    auto logged = take("log ");
    // An ASSERT, since the next line indexes logged[0] and must not run on an empty list.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no thanks"), std::string::npos) << logged[0];
    expectBaseSceneRunning("picky");
}

} // namespace
} // namespace enginetest
