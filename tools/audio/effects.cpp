/*
 * Renders one sound effect described in a TOML file into a stereo buffer. renderEffect finds the
 * effect by id, checks its keys and works through its layers in file order. Noise, impact, pulses
 * and tone layers are built in a mono buffer, filtered and panned into the mix, while a notes
 * layer is played through a SoundFont straight into it. Reverb and a closing fade follow once all
 * layers are in. LayerKeys reads the settings and remembers which were asked for, so unknown keys
 * are refused only after a layer's reading is done. Bad input throws std::runtime_error naming the
 * file.
 */
#include "tools/audio/effects.h"

#include "tools/audio/soundfont.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace audio {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

[[noreturn]] void fail(const std::filesystem::path& file, const toml::source_region& where,
                       const std::string& message) {
    // Because this never returns, the readers below can end on a call to it without a return
    // value.
    throw std::runtime_error(file.string() + ":" + std::to_string(where.begin.line) + ": " + message);
}

// Reads the keys of one layer table, refusing a key it does not know, so a typo is not silence.
class LayerKeys {
  public:
    // Keeps references, so the path and the table must outlive the reader.
    LayerKeys(const std::filesystem::path& file, const toml::table& t) : file_(file), t_(t) {}

    double number(std::string_view key, double fallback) {
        // Noted before the lookup: a key counts as known once it has been asked for, present or
        // not.
        used_.emplace_back(key);
        const toml::node* n = t_.get(key);
        if (!n) return fallback;
        // Whole numbers are accepted as well; infinities and NaN, which TOML can express, are
        // refused.
        if (const auto v = n->value<double>(); v && std::isfinite(*v)) return *v;
        fail(file_, n->source(), "'" + std::string(key) + "' must be a number");
    }
    std::vector<double> numbers(std::string_view key) {
        used_.emplace_back(key);
        std::vector<double> out;
        const toml::node* n = t_.get(key);
        // A missing key gives an empty list, which callers take as "not set".
        if (!n) return out;
        const toml::array* a = n->as_array();
        if (!a) fail(file_, n->source(), "'" + std::string(key) + "' must be a list of numbers");
        for (const toml::node& e : *a) {
            const auto v = e.value<double>();
            if (!v || !std::isfinite(*v))
                fail(file_, e.source(), "'" + std::string(key) + "' holds a non-number");
            out.push_back(*v);
        }
        return out;
    }
    std::string text(std::string_view key, std::string fallback) {
        used_.emplace_back(key);
        const toml::node* n = t_.get(key);
        if (!n) return fallback;
        if (const auto v = n->value<std::string>()) return *v;
        fail(file_, n->source(), "'" + std::string(key) + "' must be text");
    }
    const toml::array* table(std::string_view key) {
        used_.emplace_back(key);
        const toml::node* n = t_.get(key);
        // Null both for a missing key and for a value that is not an array; the caller reports
        // either one.
        return n ? n->as_array() : nullptr;
    }
    // Call it only after every key has been read. A key belonging to another kind is refused too,
    // such as `band` in a tone layer, because nothing there asks for it.
    void refuseOthers() const {
        for (const auto& [key, node] : t_)
            if (std::find(used_.begin(), used_.end(), key.str()) == used_.end())
                fail(file_, node.source(), "unknown key '" + std::string(key.str()) + "'");
    }

  private:
    const std::filesystem::path& file_;
    const toml::table& t_;
    std::vector<std::string> used_;
};

// Times are in seconds. Attack and release are straight ramps, decay is the time constant of an
// exponential fall, and 0 switches a part off.
struct Envelope {
    double attack, decay, release, length;
    double at(double t) const {
        // The parts multiply. With attack 0.01, decay 0.2, release 0.05 and length 0.5, t = 0.475
        // gives exp(-2.325) * 0.5, about 0.049.
        double level = attack > 0 && t < attack ? t / attack : 1.0;
        if (decay > 0 && t > attack) level *= std::exp(-(t - attack) / decay);
        if (release > 0 && length - t < release) level *= std::max(0.0, (length - t) / release);
        return level;
    }
};

// A struck body: decaying sine partials, and a short noise burst for the hit.
void strike(std::vector<float>& out, std::size_t first, double pitch, const std::vector<double>& ratios,
            const std::vector<double>& decays, const std::vector<double>& amps, double strikeSeconds,
            double gain, Noise& noise) {
    // Adds to what `out` already holds, so strikes may overlap; whatever would run past its end is
    // dropped.
    const std::size_t frames = out.size();
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        const double hz = pitch * ratios[k];
        // Partials from 19845 Hz up are left out; beyond half the sample rate they would fold back
        // as false lower tones.
        if (hz >= kSampleRate * 0.45) continue;
        // Uses the listed decays when there is one per ratio, and 0.1 s when there are none.
        // Otherwise the first is scaled so that higher partials die sooner: 0.2 s at ratio 4
        // becomes 0.1 s.
        const double decay = decays.size() == ratios.size() ? decays[k]
                             : decays.empty()               ? 0.1
                                                            : decays[0] / std::sqrt(ratios[k]);
        // Without one amplitude per ratio the partials get 1, 1/2, 1/3 and so on.
        const double amp =
            gain * (amps.size() == ratios.size() ? amps[k] : 1.0 / (1.0 + static_cast<double>(k)));
        // After seven time constants the level is under a thousandth; 4 s is also the longest
        // effect allowed.
        const auto count = static_cast<std::size_t>(std::min(decay * 7, 4.0) * kSampleRate);
        for (std::size_t i = 0; i < count && first + i < frames; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double rise = std::min(1.0, t / 0.0008); // no click at the very start
            out[first + i] +=
                static_cast<float>(amp * rise * std::exp(-t / decay) * std::sin(kTwoPi * hz * t));
        }
    }
    if (strikeSeconds > 0) {
        // The hit is coloured at three times the pitch, up to 9000 Hz: pitch 400 gives 1200. The
        // filter is new for each strike, so no ringing carries over.
        Biquad colour = Biquad::bandPass(std::min(pitch * 3, 9000.0), 0.8);
        // Four time constants, by which the burst has fallen to about 2 percent.
        const auto count = static_cast<std::size_t>(strikeSeconds * 4 * kSampleRate);
        for (std::size_t i = 0; i < count && first + i < frames; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            out[first + i] +=
                static_cast<float>(gain * 0.8 * std::exp(-t / strikeSeconds) * colour.process(noise.next()));
        }
    }
}

} // namespace

// `id` is a number written as text or a name. `soundFont` is used only when the effect has a notes
// layer.
Stereo renderEffect(const std::filesystem::path& file, const std::string& id,
                    const std::filesystem::path& soundFont) {
    toml::table doc;
    try {
        doc = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        // Rethrown in the same file:line form as the other errors.
        throw std::runtime_error(file.string() + ":" + std::to_string(e.source().begin.line) + ": " +
                                 std::string(e.description()));
    }
    const toml::array* effects = doc["effect"].as_array();
    if (!effects) throw std::runtime_error(file.string() + ":1: no [[effect]] tables");
    // A numbered effect is found by its number, an unnumbered interface sound by its name.
    const toml::table* effect = nullptr;
    // The loop does not stop at a match, so the last of several effects with the same id wins.
    // `effect` points into `doc`, which has to stay alive until rendering ends.
    for (const toml::node& e : *effects)
        if (const toml::table* t = e.as_table()) {
            const auto number = (*t)["number"].value<std::int64_t>();
            const auto name = (*t)["name"].value<std::string>();
            // The number is compared as text: id "12" finds number 12, but "012" does not.
            if ((number && std::to_string(*number) == id) || (name && *name == id)) effect = t;
        }
    if (!effect) throw std::runtime_error(file.string() + ":0: no effect numbered or named '" + id + "'");

    LayerKeys keys(file, *effect);
    // These three are read for the check alone: their type is verified and refuseOthers then
    // accepts them.
    keys.number("number", 0);
    keys.text("name", "");
    keys.text("what", "");
    const double length = keys.number("length", 0);
    const double room = keys.number("room", 0.15);
    // A missing length reads as 0 and fails here. The lower bound also leaves room for the
    // loudness measurement: 0.45 s is 19845 frames, and one block needs 17640.
    if (length < 0.45 || length > 4) fail(file, effect->source(), "length must be 0.45 to 4 seconds");
    const toml::array* layers = keys.table("layer");
    keys.refuseOthers();
    if (!layers || layers->empty()) fail(file, effect->source(), "an effect needs layers");

    const auto frames = static_cast<std::size_t>(std::lround(length * kSampleRate));
    Stereo out(frames);
    // One generator, seeded from the id, serves all layers in order, so adding or reordering a
    // layer that draws noise changes the random values of those after it.
    Noise noise(0xC0FFEEu + static_cast<std::uint32_t>(std::hash<std::string>{}(id)) * 7919u);

    for (const toml::node& node : *layers) {
        const toml::table* layer = node.as_table();
        if (!layer) fail(file, node.source(), "a layer must be a table");
        LayerKeys k(file, *layer);
        const std::string kind = k.text("kind", "");
        const double at = k.number("at", 0);
        // Defaults to the rest of the effect: with length 2 and at 0.5 the layer lasts 1.5 s.
        const double layerLength = k.number("length", length - at);
        const double gain = k.number("gain", 0.5);
        const auto pan = static_cast<float>(k.number("pan", 0));
        const Envelope env{k.number("attack", 0.002), k.number("decay", 0), k.number("release", 0.01),
                           layerLength};
        const double lowpass = k.number("lowpass", 0), highpass = k.number("highpass", 0);
        // The small tolerance absorbs the rounding in at + (length - at).
        if (at < 0 || at + layerLength > length + 1e-6)
            fail(file, layer->source(), "the layer runs past the effect's length");
        // Start and count are rounded separately, so their sum can exceed the frame count by one;
        // the mixing steps ignore the surplus sample.
        const auto first = static_cast<std::size_t>(std::lround(at * kSampleRate));
        const auto count = static_cast<std::size_t>(std::lround(layerLength * kSampleRate));
        // Each layer is built in its own buffer so that its filters do not touch layers already
        // mixed.
        std::vector<float> mono(count, 0.0f);

        if (kind == "noise") {
            const std::vector<double> band = k.numbers("band"), toBand = k.numbers("to_band");
            const double grain = k.number("grain", 0), grainDepth = k.number("grain_depth", 0.5);
            // Both edges must be positive and in order, because the filter design divides by their
            // difference and the sweep takes powers of their ratios.
            if (band.size() != 2 || band[0] <= 0 || band[1] <= band[0])
                fail(file, layer->source(), "noise needs band = [low, high]");
            if (!toBand.empty() && (toBand.size() != 2 || toBand[0] <= 0 || toBand[1] <= toBand[0]))
                fail(file, layer->source(), "to_band must be [low, high]");
            const auto design = [](double lo, double hi) {
                // The centre is the geometric mean and q is centre over width: 400 to 1600 Hz
                // gives 800 and 800 / 1200, about 0.67.
                const double centre = std::sqrt(lo * hi);
                return Biquad::bandPass(centre, std::clamp(centre / (hi - lo), 0.3, 30.0));
            };
            // Two equal filters in series, for steeper edges than one gives; each has its own
            // history.
            Biquad one = design(band[0], band[1]), two = design(band[0], band[1]);
            double held = 0, smooth = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                // The sweep moves every 32 samples, about 0.7 ms, which saves designing a filter
                // for each sample. retune keeps the histories, so the steps join up.
                if (!toBand.empty() && i % 32 == 0) {
                    const double f = t / layerLength;
                    // Moves by equal ratios rather than equal steps: from 400 to 1600 the halfway
                    // value is 800. The low edge stays below the high one throughout, since it
                    // does at both ends.
                    const double lo = band[0] * std::pow(toBand[0] / band[0], f);
                    const double hi = band[1] * std::pow(toBand[1] / band[1], f);
                    one.retune(design(lo, hi));
                    two.retune(design(lo, hi));
                }
                double level = env.at(t);
                if (grain > 0) {
                    // A new random level in 0..1 is drawn at this spacing: grain 20 means every
                    // 2205 samples. The minimum of 1 keeps the remainder defined when grain
                    // exceeds the sample rate.
                    if (i % std::max<std::size_t>(1, static_cast<std::size_t>(kSampleRate / grain)) == 0)
                        held = 0.5 + 0.5 * noise.next();
                    // Covers 1 percent of the gap per sample, so a new level is approached
                    // smoothly instead of jumping.
                    smooth += (held - smooth) * 0.01;
                    // A depth of 0.5 lowers the level to half at most.
                    level *= 1.0 - grainDepth * smooth;
                }
                mono[i] = static_cast<float>(gain * level * 2.5 * two.process(one.process(noise.next())));
            }
        } else if (kind == "impact" || kind == "pulses") {
            const double pitch = k.number("pitch", 400);
            const std::vector<double> ratios = k.numbers("ratios"), decays = k.numbers("decays"),
                                      amps = k.numbers("amps");
            const double strikeSeconds = k.number("strike", 0.002);
            // With no ratios given, the body is a single partial at the pitch itself.
            const std::vector<double> r = ratios.empty() ? std::vector<double>{1.0} : ratios;
            if (kind == "impact") {
                strike(mono, 0, pitch, r, decays, amps, strikeSeconds, gain, noise);
            } else {
                const int pulses = static_cast<int>(k.number("count", 4));
                const double every = k.number("every", 0.1), everyEnd = k.number("every_end", every);
                const double jitter = k.number("jitter", 0), drift = k.number("drift", 1);
                if (pulses < 1 || pulses > 2000 || every <= 0 || everyEnd <= 0)
                    fail(file, layer->source(), "pulses need count >= 1 and positive every");
                double t = 0;
                for (int p = 0; p < pulses; ++p) {
                    // Runs from 0 at the first pulse to 1 at the last; a lone pulse gets 0, which
                    // avoids dividing by zero.
                    const double f = pulses > 1 ? static_cast<double>(p) / (pulses - 1) : 0.0;
                    // Jitter shifts this pulse only and leaves `t` alone, so the errors do not add
                    // up. With every 0.1 and jitter 0.4 the shift is at most 0.02 s either way,
                    // and never to before the layer's start.
                    const double when = std::max(0.0, t + jitter * every * 0.5 * noise.next());
                    // The envelope is sampled once per pulse, and the random factor lies in
                    // 0.6..1.0.
                    const double level = gain * env.at(when) * (0.8 + 0.2 * noise.next());
                    // `drift` is the pitch ratio reached at the last pulse, so 2 ends an octave
                    // up. Pulses that land past the layer's end add nothing.
                    strike(mono, static_cast<std::size_t>(when * kSampleRate), pitch * std::pow(drift, f), r,
                           decays, amps, strikeSeconds, level, noise);
                    // The gap changes by equal ratios. Five pulses going from 0.1 to 0.4 start
                    // near 0, 0.1, 0.241, 0.441 and 0.724.
                    t += every * std::pow(everyEnd / every, f);
                }
            }
            // Let a body ring out inside its layer instead of being cut.
            for (std::size_t i = 0; i < count; ++i) {
                // Only the release is applied here. An impact takes nothing else from the
                // envelope, whereas pulses have already used the whole of it for their levels.
                const double left = layerLength - static_cast<double>(i) / kSampleRate;
                if (env.release > 0 && left < env.release) mono[i] *= static_cast<float>(left / env.release);
            }
        } else if (kind == "tone") {
            const std::string wave = k.text("wave", "sine");
            const double from = k.number("from", 440), to = k.number("to", from);
            const std::vector<double> vibrato = k.numbers("vibrato");
            // The glide below takes a power of to / from, which needs both positive.
            if (from <= 0 || to <= 0) fail(file, layer->source(), "tone frequencies must be positive");
            if (wave != "sine" && wave != "triangle" && wave != "square" && wave != "saw")
                fail(file, layer->source(), "wave must be sine, triangle, square or saw");
            // Counted in cycles and accumulated, so a changing frequency bends the wave without a
            // jump.
            double phase = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                const double cycle = phase - std::floor(phase);
                const double value = wave == "sine"       ? std::sin(kTwoPi * phase)
                                     : wave == "triangle" ? 4.0 * std::abs(cycle - 0.5) - 1.0
                                     : wave == "square"   ? (cycle < 0.5 ? 0.7 : -0.7)
                                                          : 2.0 * cycle - 1.0;
                mono[i] = static_cast<float>(gain * env.at(t) * value);
                // Glides by equal ratios: from 440 to 880 the halfway frequency is about 622.
                double hz = from * std::pow(to / from, t / layerLength);
                // The pair is rate in Hz and depth as a fraction: [5, 0.01] swings the pitch by 1
                // percent five times a second.
                if (vibrato.size() == 2) hz *= 1.0 + vibrato[1] * std::sin(kTwoPi * vibrato[0] * t);
                phase += hz / kSampleRate;
            }
        } else if (kind == "notes") {
            const int program = static_cast<int>(k.number("program", 0));
            const toml::array* notes = k.table("notes");
            if (!notes)
                fail(file, layer->source(), "notes needs notes = [[time, key, seconds, velocity], ...]");
            // Program and pan come first so that they are in force before the first note.
            // Controller 10 is MIDI pan: -1, 0 and 1 become 1, 64 and 127.
            std::vector<MidiEvent> events{
                {0, MidiEvent::Kind::Program, 0, std::clamp(program, 0, 127), 0},
                {0, MidiEvent::Kind::Control, 0, 10, static_cast<int>(64 + pan * 63)}};
            for (const toml::node& n : *notes) {
                const toml::array* a = n.as_array();
                if (!a || a->size() != 4) fail(file, n.source(), "a note is [time, key, seconds, velocity]");
                double v[4];
                for (std::size_t i = 0; i < 4; ++i) {
                    const auto x = (*a)[i].value<double>();
                    if (!x) fail(file, n.source(), "a note holds a non-number");
                    v[i] = *x;
                }
                // A note becomes two events: [0.5, 60, 1.2, 100] switches key 60 on at 0.5 s and
                // off at 1.7 s. Key and velocity lose any fraction.
                events.push_back(
                    {v[0], MidiEvent::Kind::NoteOn, 0, static_cast<int>(v[1]), static_cast<int>(v[3])});
                events.push_back({v[0] + v[2], MidiEvent::Kind::NoteOff, 0, static_cast<int>(v[1]), 0});
            }
            SoundFontPlayer player(soundFont, {0.3, 0.2});
            const Stereo played = player.render(events, layerLength);
            // Bounded by both lengths, because `out` is indexed directly here and not through
            // Stereo::add.
            for (std::size_t i = 0; i < played.frames() && first + i < frames; ++i) {
                const double level = gain * 2.0 * env.at(static_cast<double>(i) / kSampleRate);
                out.left[first + i] += static_cast<float>(level * played.left[i]);
                out.right[first + i] += static_cast<float>(level * played.right[i]);
            }
            // The check is needed here as well, since `continue` skips the shared one. Filtering
            // and panning of `mono` are skipped too: this layer is already stereo in the mix.
            k.refuseOthers();
            continue;
        } else {
            fail(file, layer->source(),
                 "unknown layer kind '" + kind + "' (noise, impact, pulses, tone, notes)");
        }
        // Placed after the branches because each kind reads keys of its own.
        k.refuseOthers();
        // 0 leaves a filter out. Each filter starts from rest, so nothing carries over from the
        // previous layer.
        if (lowpass > 0) {
            Biquad lp = Biquad::lowPass(lowpass);
            for (float& s : mono)
                s = lp.process(s);
        }
        if (highpass > 0) {
            Biquad hp = Biquad::highPass(highpass);
            for (float& s : mono)
                s = hp.process(s);
        }
        for (std::size_t i = 0; i < count; ++i)
            out.add(first + i, mono[i], pan);
    }

    // Applied to the whole mix, so the layers share one room, and before the fade: the reverb does
    // not lengthen the buffer, so its tail would otherwise be cut off at the last frame.
    addRoom(out, static_cast<float>(room), 0.45f);
    // Every effect fades out over its last 30 ms, so none ends in a click.
    const std::size_t fade = std::min<std::size_t>(frames, kSampleRate * 3 / 100);
    for (std::size_t i = 0; i < fade; ++i) {
        // Counts from the end: the last of the 1323 faded frames is multiplied by 0, the one
        // before it by 1/1323.
        const auto g = static_cast<float>(i) / static_cast<float>(fade);
        out.left[frames - 1 - i] *= g;
        out.right[frames - 1 - i] *= g;
    }
    return out;
}

} // namespace audio
