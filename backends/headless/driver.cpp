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
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        throw BadLine{"'" + s + "' is not a number"};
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

void need(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw BadLine{std::string("usage: ") + usage};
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
    need(w, 3, (w[0] + " N on|off").c_str());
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
    std::from_chars(text.data(), text.data() + text.size(), d);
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

void command(engine::Runtime& rt, const std::string& line, std::ostream& out, const FrameHook& afterFrame) {
    auto w = words(line);
    const std::string& c = w[0];
    if (c == "scene") {
        need(w, 2, "scene NAME");
        try {
            rt.loadScene(w[1]);
        } catch (const engine::SceneError& e) {
            throw BadLine{e.what()};
        }
    } else if (c == "tap") {
        if (w.size() == 3 && !w[1].empty() &&
            (std::isdigit(static_cast<unsigned char>(w[1][0])) || w[1][0] == '-'))
            rt.tapAt({static_cast<float>(number(w[1])), static_cast<float>(number(w[2]))});
        else {
            need(w, 2, "tap NAME | tap X Y");
            rt.tapObject(object(rt, w[1]));
        }
    } else if (c == "call") {
        if (w.size() != 2 && w.size() != 3) throw BadLine{"usage: call TYPE.OP [ARG]"};
        engine::Binding b;
        try {
            b = rt.registry().parseBinding(w.size() == 3 ? w[1] + " " + w[2] : w[1]);
        } catch (const std::invalid_argument& e) {
            throw BadLine{e.what()};
        }
        if (auto* target = rt.findActive(*b.type)) rt.run(*target, *b.op, b.arg.value_or(0));
    } else if (c == "select") {
        need(w, 3, "select NAME INDEX");
        auto* d = object(rt, w[1]).get<engine::Dropdown>();
        if (!d) throw BadLine{"object '" + w[1] + "' has no dropdown"};
        int i = whole(w[2]);
        if (i >= static_cast<int>(d->options().size()))
            throw BadLine{"dropdown '" + w[1] + "' has no option " + w[2]};
        if (d->object().activeInHierarchy()) d->select(i);
    } else if (c == "frames") {
        need(w, 2, "frames N");
        runFrames(rt, whole(w[1]), afterFrame);
    } else if (c == "wait") {
        need(w, 2, "wait SECONDS");
        double until = rt.time() + number(w[1]);
        while (rt.time() < until - 1e-7 && !rt.device().quitRequested())
            step(rt, afterFrame);
    } else if (c == "flag") {
        writeFlags(rt, "flags", w);
    } else if (c == "consent") {
        writeFlags(rt, "consent", w);
    } else if (c == "net" || c == "language" || c == "platform") {
        need(w, 2, (c + " VALUE").c_str());
        if (!applyDeviceSetting(rt, c, w[1])) throw BadLine{"unknown " + c + " '" + w[1] + "'"};
    } else if (c == "model") {
        auto rest = line.substr(line.find("model") + 5);
        rest.erase(0, rest.find_first_not_of(" \t"));
        applyDeviceSetting(rt, "model", rest);
    } else if (c == "key") {
        need(w, 2, "key back");
        if (w[1] != "back") throw BadLine{"unknown key '" + w[1] + "'"};
        rt.queueBackKey();
    } else if (c == "pause" || c == "resume") {
        need(w, 1, c.c_str());
        rt.setPaused(c == "pause");
    } else if (c == "ads") {
        auto* sim = dynamic_cast<engine::SimulatedAdNetwork*>(&rt.ads());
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
            throw BadLine{
                "usage: ads fill on|off | ads delay SECONDS | ads video1|video2 on|off | ads dismiss"};
    } else if (c == "dump") {
        dump(rt, w, out);
    } else {
        throw BadLine{"unknown command '" + c + "'"};
    }
}

} // namespace

ScriptResult runScriptFile(engine::Runtime& rt, const std::string& path, std::ostream& out,
                           const std::function<void()>& afterFrame) {
    if (path == "-") return runScript(rt, std::cin, out, "stdin", afterFrame);
    std::ifstream file(path);
    if (!file) return {2, "escape-room: cannot open script " + path};
    return runScript(rt, file, out, path, afterFrame);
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

ScriptResult runScript(engine::Runtime& rt, std::istream& script, std::ostream& out,
                       const std::string& name) {
    return runScript(rt, script, out, name, {});
}

ScriptResult runScript(engine::Runtime& rt, std::istream& script, std::ostream& out, const std::string& name,
                       const FrameHook& afterFrame) {
    std::string line;
    int n = 0;
    while (std::getline(script, line)) {
        ++n;
        if (auto hash = line.find('#'); hash != std::string::npos && line.rfind("model", 0) != 0)
            line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            command(rt, line, out, afterFrame);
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
