#include "backends/headless/driver.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/headless/simulated_ads.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace backends {

namespace {

struct BadLine {
    std::string message;
};

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

double number(const std::string& s) {
    double v = 0;
    if (!engine::parseDouble(s, v) || !std::isfinite(v)) throw BadLine{"'" + s + "' is not a number"};
    return v;
}

int whole(const std::string& s) {
    double v = number(s);
    if (v != std::floor(v) || v < 0 || v > 1e9) throw BadLine{"'" + s + "' is not a whole number"};
    return static_cast<int>(v);
}

bool onOff(const std::string& s) {
    if (s == "on") return true;
    if (s == "off") return false;
    throw BadLine{"expected on or off, not '" + s + "'"};
}

engine::Object& object(engine::Runtime& rt, const std::string& name) {
    auto* o = rt.find(name);
    if (!o) throw BadLine{"unknown object '" + name + "'"};
    return *o;
}

using FrameHook = std::function<void()>;

void step(engine::Runtime& rt, const FrameHook& afterFrame) {
    rt.frame();
    if (afterFrame) afterFrame();
}

void runFrames(engine::Runtime& rt, long n, const FrameHook& afterFrame) {
    for (long i = 0; i < n && !rt.device().quitRequested(); ++i)
        step(rt, afterFrame);
}

void writeFlags(engine::Runtime& rt, const std::string& set, const std::vector<std::string>& w) {
    auto* hooks = rt.registry().flagSet(set);
    if (!hooks) throw BadLine{"this build has no " + set + " store"};
    int n = whole(w[1]);
    if (n >= hooks->size) throw BadLine{set + " index " + w[1] + " out of range"};
    hooks->set(rt, n, onOff(w[2]));
}

nlohmann::json setIndexes(engine::Runtime& rt, const std::string& set) {
    auto out = nlohmann::json::array();
    if (auto* hooks = rt.registry().flagSet(set))
        for (int i = 0; i < hooks->size; ++i)
            if (hooks->get(rt, i)) out.push_back(i);
    return out;
}

// Whole numbers go out as integers, as everywhere in the trace.
nlohmann::json num(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<long long>(v);
    return v;
}

// A position is a float: it goes out as its shortest float text does ("0.1", not the double
// 0.10000000149011612 it widens to).
nlohmann::json num(float v) {
    if (!std::isfinite(v)) return nullptr;
    std::string text = engine::formatNumber(v);
    double d = 0;
    engine::parseDouble(text, d);
    return num(d);
}

void dump(engine::Runtime& rt, const std::vector<std::string>& w, std::ostream& out) {
    nlohmann::json j;
    j["scene"] = rt.sceneName();
    j["time"] = num(std::round(rt.time() * 1e6) / 1e6);
    j["flags"] = setIndexes(rt, "flags");
    j["consent"] = setIndexes(rt, "consent");
    auto objects = nlohmann::json::object();
    for (std::size_t i = 1; i < w.size(); ++i) {
        auto& o = object(rt, w[i]);
        auto p = o.localPosition();
        objects[w[i]] = {{"active", o.activeSelf()},
                         {"visible", o.activeInHierarchy()},
                         {"x", num(p.x)},
                         {"y", num(p.y)},
                         {"z", num(p.z)}};
    }
    j["objects"] = objects;
    out << "state " << j.dump() << '\n';
}

// What a command's handler works with: the runtime, the output, the frame hook, and the
// line's words (verb first) and whole text.
struct Context {
    engine::Runtime& rt;
    std::ostream& out;
    const FrameHook& afterFrame;
    SimulatedAdNetwork* ads;
    const std::vector<std::string>& w;
    const std::string& line;
    const std::function<bool(const std::string&)>& screenshot;
};

void sceneCommand(Context& c) {
    try {
        c.rt.loadScene(c.w[1]);
    } catch (const engine::SceneError& e) {
        throw BadLine{e.what()};
    }
}

void tapCommand(Context& c) {
    const auto& w = c.w;
    if (w.size() == 2) {
        c.rt.ui().tap(object(c.rt, w[1]));
        return;
    }
    if (w[1].empty() || !(std::isdigit(static_cast<unsigned char>(w[1][0])) || w[1][0] == '-'))
        throw BadLine{"usage: tap NAME | tap X Y"};
    c.rt.ui().tapAt({static_cast<float>(number(w[1])), static_cast<float>(number(w[2]))});
}

void callCommand(Context& c) {
    const auto& w = c.w;
    engine::Binding b;
    try {
        b = c.rt.registry().parseBinding(w.size() == 3 ? w[1] + " " + w[2] : w[1]);
    } catch (const std::invalid_argument& e) {
        throw BadLine{e.what()};
    }
    if (auto* target = c.rt.findActive(*b.type)) c.rt.run(*target, *b.op, b.arg.value_or(0));
}

void selectCommand(Context& c) {
    const auto& w = c.w;
    auto* d = object(c.rt, w[1]).get<engine::Dropdown>();
    if (!d) throw BadLine{"object '" + w[1] + "' has no dropdown"};
    int i = whole(w[2]);
    if (i >= static_cast<int>(d->options().size()))
        throw BadLine{"dropdown '" + w[1] + "' has no option " + w[2]};
    c.rt.ui().choose(*d, i); // as a player choosing in the dropdown's list
}

void framesCommand(Context& c) {
    runFrames(c.rt, whole(c.w[1]), c.afterFrame);
}

void waitCommand(Context& c) {
    double until = c.rt.time() + number(c.w[1]);
    while (c.rt.time() < until - 1e-7 && !c.rt.device().quitRequested())
        step(c.rt, c.afterFrame);
}

void deviceCommand(Context& c) {
    if (!applyDeviceSetting(c.rt, c.w[0], c.w[1])) throw BadLine{"unknown " + c.w[0] + " '" + c.w[1] + "'"};
}

void modelCommand(Context& c) { // the rest of the line, spaces and all
    auto rest = c.line.substr(c.line.find("model") + 5);
    rest.erase(0, rest.find_first_not_of(" \t"));
    applyDeviceSetting(c.rt, "model", rest);
}

void keyCommand(Context& c) {
    if (c.w[1] != "back") throw BadLine{"unknown key '" + c.w[1] + "'"};
    c.rt.queueBackKey();
}

void pauseCommand(Context& c) {
    c.rt.setPaused(c.w[0] == "pause");
}

void adsCommand(Context& c) {
    const auto& w = c.w;
    SimulatedAdNetwork* sim = c.ads;
    if (!sim) throw BadLine{"ads commands need the simulated network"};
    if (w.size() == 2 && w[1] == "dismiss")
        sim->dismiss();
    else if (w.size() == 3 && w[1] == "fill")
        sim->fill = onOff(w[2]);
    else if (w.size() == 3 && w[1] == "delay")
        sim->loadDelay = number(w[2]);
    else if (w.size() == 3 && w[1] == "video1")
        sim->videoAReady = onOff(w[2]);
    else if (w.size() == 3 && w[1] == "video2")
        sim->videoBReady = onOff(w[2]);
    else
        throw BadLine{"usage: ads fill on|off | ads delay SECONDS | ads video1|video2 on|off | ads dismiss"};
}

void screenshotCommand(Context& c) {
    if (!c.screenshot) throw BadLine{"screenshot needs the window (run without --headless)"};
    if (!c.screenshot(c.w[1])) throw BadLine{"cannot write the screenshot " + c.w[1]};
}

void dumpCommand(Context& c) {
    dump(c.rt, c.w, c.out);
}

// The commands: verb, usage (shown when the count of words after the verb is outside
// minArgs..maxArgs), and handler. The README's command table lists the same.
struct Command {
    std::string_view verb;
    std::string_view usage;
    std::size_t minArgs, maxArgs;
    void (*run)(Context&);
};

constexpr std::size_t kAny = std::size_t(-1);

constexpr Command kCommands[] = {
    {"scene", "scene NAME", 1, 1, sceneCommand},
    {"tap", "tap NAME | tap X Y", 1, 2, tapCommand},
    {"call", "call TYPE.OP [ARG]", 1, 2, callCommand},
    {"select", "select NAME INDEX", 2, 2, selectCommand},
    {"frames", "frames N", 1, 1, framesCommand},
    {"wait", "wait SECONDS", 1, 1, waitCommand},
    {"flag", "flag N on|off", 2, 2, [](Context& c) { writeFlags(c.rt, "flags", c.w); }},
    {"consent", "consent N on|off", 2, 2, [](Context& c) { writeFlags(c.rt, "consent", c.w); }},
    {"net", "net VALUE", 1, 1, deviceCommand},
    {"language", "language VALUE", 1, 1, deviceCommand},
    {"platform", "platform VALUE", 1, 1, deviceCommand},
    {"model", "model TEXT", 0, kAny, modelCommand},
    {"key", "key back", 1, 1, keyCommand},
    {"pause", "pause", 0, 0, pauseCommand},
    {"resume", "resume", 0, 0, pauseCommand},
    {"ads", "ads fill on|off | ads delay SECONDS | ads video1|video2 on|off | ads dismiss", 1, 2, adsCommand},
    {"dump", "dump [NAME ...]", 0, kAny, dumpCommand},
    {"screenshot", "screenshot FILE", 1, 1, screenshotCommand},
};

void command(engine::Runtime& rt, const std::string& line, std::ostream& out,
             const ScriptServices& services) {
    auto w = words(line);
    const Command* found = nullptr;
    for (const Command& c : kCommands)
        if (c.verb == w[0]) found = &c;
    if (!found) throw BadLine{"unknown command '" + w[0] + "'"};
    const std::size_t args = w.size() - 1;
    if (args < found->minArgs || args > found->maxArgs) throw BadLine{"usage: " + std::string(found->usage)};
    Context context{rt, out, services.afterFrame, services.ads, w, line, services.screenshot};
    found->run(context);
}

} // namespace

ScriptResult runScriptFile(engine::Runtime& rt, const std::string& path, std::ostream& out,
                           const ScriptServices& services) {
    if (path == "-") return runScript(rt, std::cin, out, "stdin", services);
    std::ifstream file(path);
    if (!file) return {2, "escape-room: cannot open script " + path};
    return runScript(rt, file, out, path, services);
}

bool applyDeviceSetting(engine::Runtime& rt, const std::string& key, const std::string& value) {
    auto& d = rt.device();
    if (key == "net") {
        if (value == "none")
            d.reachability = engine::Reachability::None;
        else if (value == "mobile")
            d.reachability = engine::Reachability::MobileData;
        else if (value == "local")
            d.reachability = engine::Reachability::LocalNetwork;
        else
            return false;
    } else if (key == "platform") {
        if (value == "android")
            d.android = true;
        else if (value == "desktop")
            d.android = false;
        else
            return false;
    } else if (key == "language") {
        if (value.empty()) return false;
        d.language = value;
    } else if (key == "model") {
        d.model = value;
    } else {
        return false;
    }
    return true;
}

ScriptResult runScript(engine::Runtime& rt, std::istream& script, std::ostream& out, const std::string& name,
                       const ScriptServices& services) {
    std::string line;
    int n = 0;
    while (std::getline(script, line)) {
        ++n;
        if (auto hash = line.find('#'); hash != std::string::npos && line.rfind("model", 0) != 0)
            line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            command(rt, line, out, services);
        } catch (const BadLine& e) {
            out.flush();
            return {2, name + ":" + std::to_string(n) + ": " + e.message};
        }
        if (rt.device().quitRequested()) break;
    }
    out.flush();
    return {0, {}};
}

} // namespace backends
