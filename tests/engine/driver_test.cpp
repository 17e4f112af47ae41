// The headless driver, run in-process on string streams.

#include <bitset>
#include <functional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "backends/headless/driver.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

// Adds two small flag sets and a text buffer to the engine fixture, so that a script's effects can
// be read back. The base constructor has already built the runtime when this one registers the
// sets, and the script commands still find them. Trace lines go to `out` here and no longer to the
// fixture's `lines`.
struct Driver : EngineTest {
    std::bitset<8> flags;
    std::bitset<2> consent;
    std::string out;

    Driver() {
        registry.addFlagSet("flags", {8, [this](engine::Runtime&, int i) { return flags[i]; },
                                      [this](engine::Runtime&, int i, bool v) { flags[i] = v; }});
        registry.addFlagSet("consent", {2, [this](engine::Runtime&, int i) { return consent[i]; },
                                        [this](engine::Runtime&, int i, bool v) { consent[i] = v; }});
        // As the app does: the trace goes to the same output as the state lines.
        rt->trace().attach([this](std::string_view l) { out.append(l).append("\n"); });
    }

    // State lines are collected apart and appended after the script has ended, so they follow all
    // its trace lines whatever the order of the commands.
    backends::ScriptResult run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream state;
        auto r = backends::runScript(*rt, in, state, "t.script", {nullptr, ads});
        out += state.str();
        return r;
    }
    // The output lines since the last call.
    Lines output() {
        Lines got;
        // Takes the buffer and leaves it empty, so a test can drop the lines of a scene load by
        // calling this and ignoring the result.
        std::istringstream in(std::exchange(out, {}));
        for (std::string l; std::getline(in, l);)
            got.push_back(l);
        return got;
    }
};

TEST_F(Driver, EachCommandReachesTheRuntime) {
    auto r = run(R"(# every command once
scene driver

tap Go
tap 540 960
tap 540 1300
call Probe.Value 4
select Menu 2
frames 2
flag 3 on
flag 5 on
flag 5 off
consent 1 on
net none
language Japanese
platform android
model Pixel 7 Pro
key back   # down for the next frame only
frames 2
pause
resume
ads fill off
ads delay 1.5
ads video1 off
ads dismiss
dump Slide Lamp
)");
    ASSERT_EQ(r.exitCode, 0) << r.error;
    Lines got = output();
    ASSERT_FALSE(got.empty());
    std::string state = got.back();
    got.pop_back();
    // Commands that only change device or ad settings leave no line here and are checked below.
    // Two frames follow the key command, yet "back" appears once.
    EXPECT_EQ(got,
              (Lines{"load driver", "hook Go create", "hook Menu create", "hook Go start", "hook Menu start",
                     "hook Go ping", "hook Go ping", "hook Go value 4", "hook Menu value 2", "hook Go back",
                     "hook Go pause", "hook Menu pause", "hook Go resume", "hook Menu resume"}));
    EXPECT_EQ(object("Caption").get<engine::Text>()->text, "c");
    // A bitset string starts with the highest index: the 1 is flag 3, and flag 5 was switched on
    // and off again. In the same way "10" is consent 1.
    EXPECT_EQ(flags, std::bitset<8>("00001000"));
    EXPECT_EQ(consent, std::bitset<2>("10"));
    auto& d = rt->device();
    EXPECT_EQ(d.reachability, engine::Reachability::None);
    EXPECT_EQ(d.language, "Japanese");
    EXPECT_TRUE(d.android);
    EXPECT_EQ(d.model, "Pixel 7 Pro");
    EXPECT_FALSE(ads->fill);
    EXPECT_EQ(ads->loadDelay, 1.5);
    EXPECT_FALSE(ads->videoAReady);
    EXPECT_TRUE(ads->videoBReady);

    // dump: one "state" line of JSON; numbers in the trace's own format.
    ASSERT_EQ(state.rfind("state ", 0), 0u) << state;
    // Flags are listed by the index of those that are on, and the objects come in name order
    // although the script asked for Slide first. The time is the 4 frames run, 4 / 60 = 0.066667.
    EXPECT_EQ(state, R"(state {"consent":[1],"flags":[3],"objects":{"Lamp":{"active":true,"visible":false,)"
                     R"("x":0,"y":0,"z":0},"Slide":{"active":true,"visible":true,"x":0.1,"y":2.5,"z":-3}},)"
                     R"("scene":"driver","time":0.066667})");
    auto j = nlohmann::json::parse(state.substr(6));
    EXPECT_TRUE(j["time"].is_number_float());
    EXPECT_TRUE(j["objects"]["Lamp"]["x"].is_number_integer());
}

TEST_F(Driver, ABadLineStopsTheScriptWithFileLineAndMessage) {
    struct Case {
        // A std::string, since one case holds a zero byte, at which a C string would end.
        std::string line;
        const char* message;
    };
    // The frame limit is the day expressed in frames: 86400 seconds at 60 a second is 5184000, so
    // 5184001 is the first count refused.
    const Case cases[] = {
        // Bytes no script line may hold, however they would split into words.
        {"\f", "control byte 0x0c in the line"},
        {"\v", "control byte 0x0b in the line"},
        {"tap\fGo", "control byte 0x0c in the line"},
        {std::string("tap\0Go", 6), "control byte 0x00 in the line"},
        {"tap Go\x1b[2J", "control byte 0x1b in the line"},
        {"\x7f", "control byte 0x7f in the line"},
        {"model Pixel\x01", "control byte 0x01 in the line"},
        {std::string(4097, 'a'), "line longer than 4096 bytes"},
        // Amounts beyond a day of game time, which would hold the run for hours.
        {"wait 1e300", "wait 1e300 is more than a day of game time (at most 86400 seconds)"},
        {"wait 86400.5", "wait 86400.5 is more than a day of game time (at most 86400 seconds)"},
        {"wait nan", "'nan' is not a number"},
        {"frames 5184001", "frames 5184001 is more than a day of game time (at most 5184000)"},
        {"frames 1000000000", "frames 1000000000 is more than a day of game time (at most 5184000)"},
        {"fly away", "unknown command 'fly'"},
        {"scene nowhere", "nowhere.toml:0: no scene named 'nowhere'"},
        {"scene", "usage: scene NAME"},
        {"tap Nobody", "unknown object 'Nobody'"},
        {"tap", "usage: tap NAME | tap X Y"},
        {"tap 5 x", "'x' is not a number"},
        {"call Nope.Ping", "unknown component type 'Nope'"},
        {"call Probe.Pong", "unknown operation 'Pong' of Probe"},
        {"call Probe.Ping 3", "operation 'Probe.Ping' takes no number"},
        {"call Probe", "binding 'Probe' must read Type.Operation"},
        {"call", "usage: call TYPE.OP [ARG]"},
        {"select Nobody 1", "unknown object 'Nobody'"},
        {"select Go 1", "object 'Go' has no dropdown"},
        {"select Menu 3", "dropdown 'Menu' has no option 3"},
        {"frames x", "'x' is not a number"},
        {"frames 1.5", "'1.5' is not a whole number"},
        {"frames -1", "'-1' is not a whole number"},
        {"wait", "usage: wait SECONDS"},
        {"wait soon", "'soon' is not a number"},
        {"wait inf", "'inf' is not a number"},
        {"flag 8 on", "flags index 8 out of range"},
        {"flag 1 maybe", "expected on or off, not 'maybe'"},
        {"consent 2 on", "consent index 2 out of range"},
        {"net wifi", "unknown net 'wifi'"},
        {"platform ios", "unknown platform 'ios'"},
        {"key home", "unknown key 'home'"},
        {"pause now", "usage: pause"},
        {"ads fill maybe", "expected on or off, not 'maybe'"},
        {"ads shout", "usage: ads fill on|off | ads delay SECONDS | ads video1|video2 on|off | ads dismiss"},
        {"dump Nobody", "unknown object 'Nobody'"},
    };
    for (auto& c : cases) {
        rt->loadScene("driver");
        output();
        // The comment, the empty line and the blank one still count, so the bad line is the fifth.
        // The taps on either side show where the run stopped: one ping means that the first ran
        // and the second did not.
        auto r = run(std::string("# comment\n\n  \t\ntap Go\n") + c.line + "\ntap Go\n");
        EXPECT_EQ(r.exitCode, 2) << c.line;
        EXPECT_EQ(r.error, std::string("t.script:5: ") + c.message);
        EXPECT_EQ(output(), (Lines{"hook Go ping"})) << c.line; // what came before ran, nothing after
    }
}

TEST_F(Driver, ACommandWhoseComponentIsMissingIsAnErrorNamingItNotACrash) {
    struct Case {
        std::function<void()> set;
        const char* message;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("no FlagManager is loaded (scene 'driver')"); },
         "t.script:2: flag: no FlagManager is loaded (scene 'driver')"},
        {[] { throw engine::HandlerAbort{}; },
         "t.script:2: flag: needs a component this scene does not have (see the log line above)"},
    };
    for (const Case& c : cases) {
        // Takes the place of the set of the same name from the constructor, so that the `flag`
        // command meets a setter that throws.
        registry.addFlagSet("flags", {8, [](engine::Runtime&, int) { return false; },
                                      [&c](engine::Runtime&, int, bool) { c.set(); }});
        rt->loadScene("driver");
        output();
        auto r = run("tap Go\nflag 3 on\ntap Go\n");
        EXPECT_EQ(r.exitCode, 2);
        // The message of an ordinary exception is passed on after the file, line and command,
        // while `HandlerAbort` gets a fixed sentence pointing at the log.
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(output(), (Lines{"hook Go ping"}));
    }
}

TEST_F(Driver, CheckingAScriptRunsNothingAndFindsTheSameBadLines) {
    // A run would refuse the scene and both amounts, as the table of bad lines above shows; the
    // check looks at the form of a line and leaves such values alone.
    std::istringstream good(
        "scene nowhere # not loaded: only checked\nframes 1000000000\nwait 1e300\nmodel a # b\n");
    EXPECT_EQ(backends::checkScript(good, "t.script"), std::nullopt);
    EXPECT_EQ(rt->sceneName(), "");
    EXPECT_EQ(rt->frameCount(), 0u);
    std::istringstream bad("tap Go\n\f\n");
    EXPECT_EQ(backends::checkScript(bad, "t.script"), "t.script:2: control byte 0x0c in the line");
    std::istringstream arity("tap Go\nframes\n");
    EXPECT_EQ(backends::checkScript(arity, "t.script"), "t.script:2: usage: frames N");
}

TEST_F(Driver, WaitRunsWholeFramesUntilTheTimeHasPassed) {
    struct Case {
        const char* script;
        std::uint64_t frames;
    };
    // At 60 frames a second 0.01 s is 0.6 of a frame and takes a whole one. A wait counts from the
    // present time, hence 1 + 30 = 31 in the last case.
    const Case cases[] = {{"wait 1", 60},   {"wait 0.5", 30},        {"wait 0", 0},
                          {"wait 0.01", 1}, {"wait 1\nwait 1", 120}, {"frames 1\nwait 0.5", 31}};
    for (auto& c : cases) {
        reset({});
        auto r = run(c.script);
        ASSERT_EQ(r.exitCode, 0) << r.error;
        EXPECT_EQ(rt->frameCount(), c.frames) << c.script;
    }
}

TEST_F(Driver, TheBackKeyIsDownForExactlyOneFrame) {
    rt->loadScene("driver");
    output();
    // Two key lines before one frame still make a single press, the three frames after it see
    // none, and the last press is seen in one of two frames: 2 lines in all.
    ASSERT_EQ(run("key back\nkey back\nframes 1\nframes 3\nkey back\nframes 2\n").exitCode, 0);
    EXPECT_EQ(output(), (Lines{"hook Go back", "hook Go back"}));
    EXPECT_FALSE(rt->device().backKeyDown());
}

TEST_F(Driver, QuittingEndsTheRunWithoutReadingFurther) {
    rt->loadScene("driver");
    output();
    // Were the second line read, it would be an unknown command and the exit code 2.
    auto r = run("call Probe.Quit\nnot a command\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(output(), (Lines{"quit"}));

    reset({});
    // `reset` has made another runtime whose trace goes to `lines`, so it must be attached to
    // `out` again for `output` to see it.
    rt->trace().attach([this](std::string_view l) { out.append(l).append("\n"); });
    rt->loadScene("driver");
    // Due after 0.5 s, which is frame 30, so it falls early in a wait that would otherwise take
    // 600 frames.
    probe("Go").invoke("Quit", 0.5);
    output();
    r = run("wait 10\nnot a command\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(rt->frameCount(), 30u);
    EXPECT_EQ(output(), (Lines{"quit"}));
}

TEST(DeviceSettings, UnknownValuesAreRefused) {
    engine::Registry registry;
    engine::Runtime rt(registry);
    EXPECT_TRUE(backends::applyDeviceSetting(rt, "net", "mobile"));
    EXPECT_EQ(rt.device().reachability, engine::Reachability::MobileData);
    EXPECT_TRUE(backends::applyDeviceSetting(rt, "net", "local"));
    EXPECT_EQ(rt.device().reachability, engine::Reachability::LocalNetwork);
    // A refused value must leave the setting as it was, which is why LocalNetwork is expected
    // again at the end.
    EXPECT_FALSE(backends::applyDeviceSetting(rt, "net", "fast"));
    EXPECT_FALSE(backends::applyDeviceSetting(rt, "language", ""));
    EXPECT_FALSE(backends::applyDeviceSetting(rt, "colour", "red"));
    EXPECT_EQ(rt.device().reachability, engine::Reachability::LocalNetwork);
}

} // namespace
} // namespace enginetest
