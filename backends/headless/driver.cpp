/*
 * Drives the game from a text script, one command a line. LineReader limits and counts the lines,
 * parseLine matches the verb against kCommands and checks the word count, and command calls the
 * handler with a Context. A bad line is thrown as BadLine, which runScript turns into exit code 2
 * and a message with the line number; commands before it have already run. checkScript uses the
 * same reader and parser but runs nothing, so it does not notice a wrong name or number in an
 * argument.
 */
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

// A problem with the current script line. It carries no line number: runScript and checkScript own
// the reader and add the number when they catch it.
struct BadLine {
    std::string message;
};

// Splits on whitespace. Runs of blanks give no empty words, and a blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Infinity and NaN are refused even if the text parses, so the handlers' time sums and float casts
// start from a finite value.
double number(const std::string& s) {
    double v = 0;
    if (!engine::parseDouble(s, v) || !std::isfinite(v)) throw BadLine{"'" + s + "' is not a number"};
    return v;
}

int whole(const std::string& s) {
    double v = number(s);
    // The upper limit of 1e9 fits a 32-bit int, so the cast below cannot overflow. 2.0 passes as
    // 2, while 2.5 and -1 are refused.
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
    // The quit request is tested before each frame, so one raised during a frame drops the rest of
    // the count.
    for (long i = 0; i < n && !rt.device().quitRequested(); ++i)
        step(rt, afterFrame);
}

// Expects the whole line's words: w[1] is the index and w[2] the state. The command table
// guarantees that both are there.
void writeFlags(engine::Runtime& rt, const std::string& set, const std::vector<std::string>& w) {
    auto* hooks = rt.registry().flagSet(set);
    if (!hooks) throw BadLine{"this build has no " + set + " store"};
    int n = whole(w[1]);
    // whole has already refused negatives, so this leaves 0 to size - 1.
    if (n >= hooks->size) throw BadLine{set + " index " + w[1] + " out of range"};
    hooks->set(rt, n, onOff(w[2]));
}

// Whole numbers go out as integers, as everywhere in the trace.
nlohmann::json num(double v) {
    // Below 1e15 a double holds whole numbers exactly, so the cast loses nothing: 3.0 goes out as
    // 3, and 2.5 stays a fraction.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<long long>(v);
    return v;
}

// A position is a float: it goes out as its shortest float text does ("0.1", not the double
// 0.10000000149011612 it widens to).
nlohmann::json num(float v) {
    // JSON has no text for infinity or NaN, so they go out as null.
    if (!std::isfinite(v)) return nullptr;
    std::string text = engine::formatNumber(v);
    double d = 0;
    engine::parseDouble(text, d);
    return num(d);
}

void dump(engine::Runtime& rt, const std::vector<std::string>& w, std::ostream& out) {
    nlohmann::json j;
    j["scene"] = rt.sceneName();
    // Rounded to a millionth of a second to hide the error of summed frame times:
    // 0.30000000000000004 goes out as 0.3.
    j["time"] = num(std::round(rt.time() * 1e6) / 1e6);
    j["flags"] = flagsOn(rt, "flags");
    j["consent"] = flagsOn(rt, "consent");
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
    // Written only after every named object was found, so an unknown name leaves no partial state
    // line in the output.
    out << "state " << j.dump() << '\n';
}

// What a command's handler works with: the runtime, the output, the frame hook, and the
// line's words (verb first) and whole text.
struct Context {
    // The references borrow from the arguments of command, so a Context must not be kept after the
    // handler returns.
    engine::Runtime& rt;
    std::ostream& out;
    const FrameHook& afterFrame;
    // May be null; adsCommand tests it before use.
    SimulatedAdNetwork* ads;
    const std::vector<std::string>& w;
    const std::string& line;
    const std::function<bool(const std::string&)>& screenshot;
};

void sceneCommand(Context& c) {
    try {
        c.rt.loadScene(c.w[1]);
    } catch (const engine::SceneError& e) {
        // Converted here so that the scene's own message stands alone, without the verb that
        // command puts before other exceptions.
        throw BadLine{e.what()};
    }
}

void tapCommand(Context& c) {
    const auto& w = c.w;
    if (w.size() == 2) {
        c.rt.ui().tap(object(c.rt, w[1]));
        return;
    }
    // Two words must be coordinates. Looking at the first character gives "tap Big Door" the usage
    // text instead of a complaint that Big is not a number.
    if (w[1].empty() || !(std::isdigit(static_cast<unsigned char>(w[1][0])) || w[1][0] == '-'))
        throw BadLine{"usage: tap NAME | tap X Y"};
    c.rt.ui().tapAt({static_cast<float>(number(w[1])), static_cast<float>(number(w[2]))});
}

void callCommand(Context& c) {
    const auto& w = c.w;
    engine::Binding b;
    try {
        // parseBinding takes one text, so the words are joined again: "call AudioManager.PlaySE 3"
        // becomes "AudioManager.PlaySE 3".
        b = c.rt.registry().parseBinding(w.size() == 3 ? w[1] + " " + w[2] : w[1]);
    } catch (const std::invalid_argument& e) {
        throw BadLine{e.what()};
    }
    // With no active component of that type the command does nothing and the script goes on. A
    // binding without an argument runs with 0.
    if (auto* target = c.rt.findActive(*b.type)) c.rt.run(*target, *b.op, b.arg.value_or(0));
}

void selectCommand(Context& c) {
    const auto& w = c.w;
    auto* d = object(c.rt, w[1]).get<engine::Dropdown>();
    if (!d) throw BadLine{"object '" + w[1] + "' has no dropdown"};
    int i = whole(w[2]);
    // whole never returns a negative index, so only the upper end needs a test.
    if (i >= static_cast<int>(d->options().size()))
        throw BadLine{"dropdown '" + w[1] + "' has no option " + w[2]};
    c.rt.ui().choose(*d, i); // as a player choosing in the dropdown's list
}

// A script may run at most a day of game time in one `wait` or `frames`: more is a typo, and
// would hold the run for hours.
constexpr double kDaySeconds = 86400;

void framesCommand(Context& c) {
    int n = whole(c.w[1]);
    // With frames of 1/60 s the limit is 86400 * 60 = 5184000; rounding keeps a quotient just
    // under the whole number from losing a frame.
    const long limit = std::lround(kDaySeconds / c.rt.deltaTime());
    if (n > limit)
        throw BadLine{"frames " + c.w[1] + " is more than a day of game time (at most " +
                      std::to_string(limit) + ")"};
    runFrames(c.rt, n, c.afterFrame);
}

void waitCommand(Context& c) {
    double seconds = number(c.w[1]);
    if (seconds > kDaySeconds)
        throw BadLine{"wait " + c.w[1] + " is more than a day of game time (at most 86400 seconds)"};
    // An end time rather than a frame count, so a wait of zero or less runs no frame at all.
    double until = c.rt.time() + seconds;
    // The small tolerance absorbs rounding in the summed time. If ten frames of 0.1 s add up to
    // 0.9999999999999999, "wait 1" still ends after ten frames, not eleven.
    while (c.rt.time() < until - 1e-7 && !c.rt.device().quitRequested())
        step(c.rt, c.afterFrame);
}

void deviceCommand(Context& c) {
    // The verb doubles as the setting's key, which is why net, language and platform share this
    // handler.
    if (!applyDeviceSetting(c.rt, c.w[0], c.w[1])) throw BadLine{"unknown " + c.w[0] + " '" + c.w[1] + "'"};
}

void modelCommand(Context& c) { // the rest of the line, spaces and all
    // Skips the five letters of the verb. When nothing follows, find_first_not_of gives npos and
    // the erase below clears everything, so a bare "model" sets an empty model.
    auto rest = c.line.substr(c.line.find("model") + 5);
    rest.erase(0, rest.find_first_not_of(" \t"));
    applyDeviceSetting(c.rt, "model", rest);
}

void keyCommand(Context& c) {
    if (c.w[1] != "back") throw BadLine{"unknown key '" + c.w[1] + "'"};
    c.rt.queueBackKey();
}

void pauseCommand(Context& c) {
    // Serves both pause and resume; the verb decides which.
    c.rt.setPaused(c.w[0] == "pause");
}

void adsCommand(Context& c) {
    const auto& w = c.w;
    SimulatedAdNetwork* sim = c.ads;
    if (!sim) throw BadLine{"ads commands need the simulated network"};
    // The table admits one or two words after the verb, so each form checks its own count: "ads
    // fill" without on or off falls through to the usage.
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
    // The function is empty when the caller has no window to capture.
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
    // A plain function pointer, so an entry can be a function or a lambda without captures.
    void (*run)(Context&);
};

// The largest size_t, so the test against maxArgs can never fail.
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

// Longer lines are refused before they are read whole: a script is typed, never generated
// that wide.
constexpr std::size_t kMaxLineBytes = 4096;

// One line of a script, checked but not run: its command and words (verb first).
struct ParsedLine {
    const Command* command = nullptr; // nullptr for a blank or comment line
    std::vector<std::string> words;
    std::string text; // without its comment and line end
};

// Reads the script's lines, at most kMaxLineBytes each; the line number counts from 1.
class LineReader {
  public:
    explicit LineReader(std::istream& in) : in_(in) {}
    // False at the end of the script; throws BadLine for an overlong line.
    bool next(std::string& line) {
        line.clear();
        // Reads the buffer byte by byte instead of using getline, so an overlong line is stopped
        // before it is held in full.
        std::streambuf* buf = in_.rdbuf();
        if (!buf) return false;
        int c = buf->sbumpc();
        // Only an end before the first byte counts as no more lines. A last line without a newline
        // is still returned, and a final newline adds no empty line.
        if (c == std::char_traits<char>::eof()) return false;
        // Counted before the length check, so an overlong line is reported under its own number.
        ++number_;
        for (; c != std::char_traits<char>::eof() && c != '\n'; c = buf->sbumpc()) {
            // A line of exactly 4096 bytes passes; one more byte throws.
            if (line.size() == kMaxLineBytes)
                throw BadLine{"line longer than " + std::to_string(kMaxLineBytes) + " bytes"};
            line += static_cast<char>(c);
        }
        return true;
    }
    int number() const { return number_; }

  private:
    std::istream& in_;
    int number_ = 0;
};

// Checks the line's bytes, verb and word count. Control bytes (NUL, form feed, vertical tab,
// escape, ...) are refused: whitespace other than spaces and tabs would split words in ways
// nobody reading the line sees.
ParsedLine parseLine(std::string line) {
    // Accepts scripts with CRLF line ends. It has to come before the check below, which would
    // refuse the carriage return as a control byte.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Taken as unsigned, because bytes of UTF-8 text above 0x7f could be negative as char and
    // would then count as control bytes.
    for (unsigned char c : line)
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            static const char* kHex = "0123456789abcdef";
            // Two hex digits from the high and low half of the byte: a form feed, 12, gives 0 and
            // c, so "0x0c".
            throw BadLine{std::string("control byte 0x") + kHex[c >> 4] + kHex[c & 15] + " in the line"};
        }
    // A '#' begins a comment wherever it stands, except on a line beginning with model, whose text
    // may contain one.
    if (auto hash = line.find('#'); hash != std::string::npos && line.rfind("model", 0) != 0)
        line.erase(hash);
    ParsedLine parsed;
    parsed.words = words(line);
    // The words are copies made above, so moving the line away does not disturb them.
    parsed.text = std::move(line);
    if (parsed.words.empty()) return parsed;
    const std::string& verb = parsed.words[0];
    for (const Command& c : kCommands)
        if (c.verb == verb) parsed.command = &c;
    if (!parsed.command) throw BadLine{"unknown command '" + verb + "'"};
    // The verb itself is not an argument: "tap 10 20" has three words and two arguments.
    const std::size_t args = parsed.words.size() - 1;
    if (args < parsed.command->minArgs || args > parsed.command->maxArgs)
        throw BadLine{"usage: " + std::string(parsed.command->usage)};
    return parsed;
}

// Runs one checked line and brings every expected failure into the form of a BadLine. The parsed
// command must not be null, so blank and comment lines have to be skipped by the caller.
void command(engine::Runtime& rt, const ParsedLine& parsed, std::ostream& out,
             const ScriptServices& services) {
    Context context{rt,           out,         services.afterFrame, services.ads,
                    parsed.words, parsed.text, services.screenshot};
    const std::string& verb = parsed.words[0];
    try {
        parsed.command->run(context);
    } catch (const BadLine&) {
        throw;
    } catch (const engine::HandlerAbort&) {
        // A game store the command needs is not in the scene; the runtime logged which.
        throw BadLine{verb + ": needs a component this scene does not have (see the log line above)"};
    } catch (const std::exception& e) {
        throw BadLine{verb + ": " + e.what()};
    }
}

// Gives messages the form "stdin:3: unknown key 'x'", with the script's name and line first.
std::string located(const std::string& name, int line, const std::string& message) {
    return name + ":" + std::to_string(line) + ": " + message;
}

} // namespace

ScriptResult runScriptFile(engine::Runtime& rt, const std::string& path, std::ostream& out,
                           const ScriptServices& services) {
    if (path == "-") return runScript(rt, std::cin, out, "stdin", services);
    std::ifstream file(path);
    // Reported without a line number, since no line has been read.
    if (!file) return {2, "escape-room: cannot open script " + path};
    return runScript(rt, file, out, path, services);
}

// Returns an exit code, 0 or 2. Only a SceneError is handled here; any other exception passes on
// to the caller.
int loadStartScene(const std::function<void()>& load) {
    try {
        load();
    } catch (const engine::SceneError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    return 0;
}

// Shared by the command line and the script verbs, so both accept the same values. An unknown key
// or value returns false and leaves the device unchanged.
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
        // An empty language is refused, whereas an empty model below is accepted.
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
    LineReader reader(script);
    std::string line;
    try {
        while (reader.next(line)) {
            ParsedLine parsed = parseLine(line);
            if (!parsed.command) continue;
            command(rt, parsed, out, services);
            // A quit ends the script with success; the lines after it are neither read nor
            // checked.
            if (rt.device().quitRequested()) break;
        }
    } catch (const BadLine& e) {
        // Flushed before the result goes back, so the output so far comes ahead of the error the
        // caller prints.
        out.flush();
        return {2, located(name, reader.number(), e.message)};
    }
    out.flush();
    return {0, {}};
}

// Returns the first problem, or nullopt when every line is well formed. It reads the stream to
// that point, so running the script afterwards needs a fresh or rewound stream.
std::optional<std::string> checkScript(std::istream& script, const std::string& name) {
    LineReader reader(script);
    std::string line;
    try {
        while (reader.next(line))
            parseLine(line);
    } catch (const BadLine& e) {
        return located(name, reader.number(), e.message);
    }
    return std::nullopt;
}

// Lists the indices that are on, in rising order. A set the registry does not have gives an empty
// list rather than an error, unlike writeFlags.
std::vector<int> flagsOn(engine::Runtime& rt, std::string_view set) {
    std::vector<int> on;
    if (auto* hooks = rt.registry().flagSet(set))
        for (int i = 0; i < hooks->size; ++i)
            if (hooks->get(rt, i)) on.push_back(i);
    return on;
}

} // namespace backends
