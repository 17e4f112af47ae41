// Synthesises the game's sound effects and looping music into 16-bit mono PCM WAV files.
//
// usage: escape-sound-synth OUT_DIR
//
// Writes OUT_DIR/se00.wav .. se36.wav and OUT_DIR/bgm_{title,room,ending,water}.wav. Every sound is
// a sum of simple tones rendered from the tables below, and all noise comes from fixed seeds, so
// the same build always writes the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pitched tones must stay below half this rate, 11025 Hz, or they fold back as false lower tones.
// Noise rates must stay below the full rate, since addTone draws at most one new level per sample.
constexpr int kSampleRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One voice. Frequencies sweep exponentially from `from` to `to` over the tone's length; for noise
// the frequency is the rate at which a new random level is drawn, so low rates rumble.
struct Tone {
    double start = 0;  // seconds
    double length = 0; // seconds, release included
    Wave wave = Wave::Sine;
    double from = 440; // Hz
    double to = 0;     // Hz, 0 keeps `from`
    // Matters only relative to the other tones of the same sound, because writeWav scales the
    // finished mix to a fixed peak.
    double gain = 1;
    double attack = 0.002;  // seconds of linear rise
    double decay = 0;       // exponential time constant after the attack, 0 holds the level
    double release = 0.005; // seconds of linear fall at the end, so no tone ends in a click
    double vibratoHz = 0;
    double vibratoDepth = 0; // fraction of the frequency
    double tremoloHz = 0;
    double tremoloDepth = 0; // 0..1 of the level
    double lowpassHz = 0;    // one-pole low-pass, 0 for none
};

struct Effect {
    // Must equal the row's place in the table; it also names the file, so 7 becomes se07.wav.
    int number;
    // Used only in the error messages of checkEffect.
    std::string_view what;
    double length; // seconds
    std::vector<Tone> tones;
};

using Samples = std::vector<double>;

// xorshift32: tiny, and the same sequence on every platform.
class Noise {
  public:
    // Zero is replaced because xorshift maps zero to zero and would return the same value for
    // ever.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 4294967295, which this maps to just above -1 up to 1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// The level is a product of independent factors: rise, decay, release and tremolo. Stages that
// overlap, as in a very short tone, multiply instead of cutting each other off.
double envelope(const Tone& t, double time) {
    double level = t.attack > 0 && time < t.attack ? time / t.attack : 1.0;
    // Decay counts from the end of the attack, so it starts at full level. With a time constant of
    // 0.25 s the level is down to about 0.37 a quarter of a second later.
    if (t.decay > 0 && time > t.attack) level *= std::exp(-(time - t.attack) / t.decay);
    const double untilEnd = t.length - time;
    // The fall lies inside the tone's length rather than after it. Halfway through a release of
    // 0.005 s the factor is 0.5.
    if (t.release > 0 && untilEnd < t.release) level *= std::max(0.0, untilEnd / t.release);
    // The cosine starts at 1, so a tone begins at full level and first dips half a cycle later:
    // with 30 Hz and depth 0.5 it is down to half after 1/60 s.
    if (t.tremoloDepth > 0)
        level *= 1.0 - t.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * t.tremoloHz * time));
    return level;
}

// Adds one tone into `out`. With `wrap`, samples past the end continue at the start, which makes
// a buffer loop seamlessly: a note ringing over the loop point is heard again at the beginning.
void addTone(Samples& out, const Tone& t, Noise& noise, bool wrap) {
    // With no target the ratio in the sweep below is 1, so the pitch holds. `from` is a divisor
    // there and must be above zero, for noise too.
    const double to = t.to > 0 ? t.to : t.from;
    const auto first = static_cast<long>(std::lround(t.start * kSampleRate));
    const auto count = static_cast<long>(std::lround(t.length * kSampleRate));
    const long size = static_cast<long>(out.size());
    // Share of the gap to the input that the filter closes per sample. A cutoff of 700 Hz gives
    // about 0.18, which smooths strongly; with no cutoff the share is 1 and the input passes
    // unchanged.
    const double lowpassMix = t.lowpassHz > 0 ? 1.0 - std::exp(-kTwoPi * t.lowpassHz / kSampleRate) : 1.0;

    double phase = 0;
    // Drawn for every tone, whatever its wave, as is the redraw at the end of the loop. The noise
    // a tone gets therefore depends on all tones rendered before it: adding, moving or retuning
    // one changes the later noise.
    double held = noise.next();
    double filtered = 0;
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        // A tone longer than the buffer goes round more than once and adds to itself. Without
        // `wrap` the part past the end is dropped, and its release with it.
        if (wrap) at %= size;
        if (at >= size) break;

        const double time = static_cast<double>(i) / kSampleRate;
        // Position within the current cycle, from 0 up to but not including 1.
        const double cycle = phase - std::floor(phase);
        double value = 0;
        switch (t.wave) {
        case Wave::Sine:
            value = std::sin(kTwoPi * phase);
            break;
        case Wave::Triangle:
            // Starts at the peak: a cycle of 0 gives 1, a half gives -1, and it climbs back to 1.
            // The attack keeps that first jump from clicking.
            value = 4.0 * std::abs(cycle - 0.5) - 1.0;
            break;
        case Wave::Square:
            value = cycle < 0.5 ? 1.0 : -1.0;
            break;
        case Wave::Saw:
            value = 2.0 * cycle - 1.0;
            break;
        case Wave::Noise:
            // The level drawn last holds until the phase passes the next whole number, so noise is
            // a staircase of random steps.
            value = held;
            break;
        }
        // Runs for every wave and starts from silence, so a filtered tone also rises a little more
        // softly than its attack says.
        filtered += lowpassMix * (value - filtered);
        // The envelope is applied after the filter, so the release really ends near zero. Applied
        // before it, the filter's lag would leave a remainder to be cut off at the last sample.
        out[static_cast<std::size_t>(at)] += t.gain * envelope(t, time) * filtered;

        // The sweep is even in pitch, not in Hz: from 400 to 800 it stands at about 566 halfway
        // through. The frequency is added to the phase sample by sample, so sweep and vibrato bend
        // the wave without jumps.
        const double frequency = t.from * std::pow(to / t.from, time / t.length) *
                                 (1.0 + t.vibratoDepth * std::sin(kTwoPi * t.vibratoHz * time));
        const double next = phase + frequency / kSampleRate;
        // At a noise rate of 5000 Hz the phase passes a whole number about every 4.4 samples, and
        // a new level is drawn then.
        if (std::floor(next) != std::floor(phase)) held = noise.next();
        phase = next;
    }
}

// Sums the tones into one buffer of fixed length; 0.7 s gives 15435 samples. They share a single
// generator, so the order of the list is part of what fixes the output bytes.
Samples render(const std::vector<Tone>& tones, double seconds, std::uint32_t seed, bool wrap) {
    Samples out(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0);
    Noise noise(seed);
    for (const Tone& t : tones)
        addTone(out, t, noise, wrap);
    return out;
}

void writeWav(const std::filesystem::path& path, const Samples& samples, double peak) {
    double loudest = 0;
    for (double s : samples)
        loudest = std::max(loudest, std::abs(s));
    // Catches an empty or silent sound, which would otherwise divide by zero just below.
    if (loudest <= 0) throw std::runtime_error(path.string() + ": silent");
    // Brings the loudest sample exactly to the wanted peak, up or down: 0.8 puts it at about 26214
    // of 32767. However many tones overlap, their sum cannot clip.
    const double scale = peak / loudest * 32767.0;

    std::vector<char> bytes;
    // WAV fields are little-endian, so the low byte goes first. Shifting the bytes out gives the
    // same file whatever the byte order of the machine.
    const auto put16 = [&](std::uint32_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const auto putTag = [&](const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); };

    // Two bytes per sample, so the size is always even and the data chunk needs no padding byte.
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    putTag("RIFF");
    // The RIFF size leaves out its own tag and size field: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data header make 36, plus the samples.
    put32(36 + dataSize);
    putTag("WAVE");
    putTag("fmt ");
    put32(16);              // fmt chunk size
    put16(1);               // PCM
    put16(1);               // mono
    put32(kSampleRate);     //
    put32(kSampleRate * 2); // bytes per second
    put16(2);               // bytes per frame
    put16(16);              // bits per sample
    putTag("data");
    put32(dataSize);
    for (double s : samples) {
        // std::lround returns long, so the bounds are written as long too; std::clamp needs one
        // type for all three.
        const long v = std::clamp(std::lround(s * scale), -32768L, 32767L);
        // Going through the signed and then the unsigned 16-bit type keeps the bit pattern: -1
        // becomes 0xFFFF and is stored as two FF bytes.
        put16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }

    // Renamed into place so an interrupted build never leaves a truncated file that looks current.
    std::filesystem::path tmp = path;
    // Added to the full name, giving se00.wav.tmp in the same folder, so the rename stays within
    // one file system.
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename, so no buffered bytes are
        // outstanding and the file is no longer open when it is moved.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, path);
}

// ---- Sound effects -------------------------------------------------------------------------------

using W = Wave;

// One row per effect; the formatter would put every field on a line of its own.
// clang-format off
std::vector<Effect> effects() {
    // Rows must stand in number order with no gaps, which checkEffect enforces, and main also
    // derives each row's noise seed from its place. Fields left out of a tone take the defaults of
    // Tone: a sine at full gain, starting at 0, with no decay and no filter. C++ requires the
    // named fields in the order the struct declares them. A tone has to end within its effect: the
    // fourth of effect 0 starts at 0.24 and lasts 0.45, so it ends at 0.69 of 0.7 s.
    return {
        {0, "saved chime", 0.7,
         {{.start = 0.00, .length = 0.45, .from = 1046.5, .gain = 0.6, .decay = 0.25},
          {.start = 0.08, .length = 0.45, .from = 1318.5, .gain = 0.5, .decay = 0.25},
          {.start = 0.16, .length = 0.50, .from = 1568.0, .gain = 0.5, .decay = 0.28},
          {.start = 0.24, .length = 0.45, .from = 2093.0, .gain = 0.4, .decay = 0.22},
          {.start = 0.00, .length = 0.68, .wave = W::Triangle, .from = 523.25, .gain = 0.2, .decay = 0.3}}},
        {1, "pickup sparkle", 0.4,
         {{.start = 0.00, .length = 0.15, .from = 1568, .gain = 0.5, .decay = 0.07},
          {.start = 0.04, .length = 0.15, .from = 2093, .gain = 0.5, .decay = 0.07},
          {.start = 0.08, .length = 0.15, .from = 2637, .gain = 0.45, .decay = 0.07},
          {.start = 0.12, .length = 0.26, .from = 3136, .gain = 0.4, .decay = 0.1},
          {.start = 0.02, .length = 0.36, .from = 2000, .to = 4200, .gain = 0.15, .decay = 0.12}}},
        {2, "game start swell", 0.8,
         {{.length = 0.78, .wave = W::Triangle, .from = 523.25, .gain = 0.4, .attack = 0.15, .decay = 0.4},
          {.length = 0.78, .wave = W::Triangle, .from = 659.25, .gain = 0.35, .attack = 0.18, .decay = 0.4},
          {.length = 0.78, .wave = W::Triangle, .from = 783.99, .gain = 0.35, .attack = 0.21, .decay = 0.4},
          {.length = 0.5, .from = 400, .to = 800, .gain = 0.3, .attack = 0.2, .release = 0.2}}},
        {3, "dial click", 0.1,
         {{.length = 0.012, .wave = W::Noise, .from = 9000, .decay = 0.004, .release = 0.002, .lowpassHz = 6000},
          {.length = 0.02, .wave = W::Square, .from = 1800, .gain = 0.4, .decay = 0.005, .lowpassHz = 4000},
          {.start = 0.035, .length = 0.01, .wave = W::Noise, .from = 7000, .gain = 0.4, .decay = 0.003,
           .release = 0.002, .lowpassHz = 5000}}},
        {4, "success", 0.55,
         {{.length = 0.16, .wave = W::Triangle, .from = 783.99, .gain = 0.6, .decay = 0.12},
          {.start = 0.12, .length = 0.42, .wave = W::Triangle, .from = 1046.5, .gain = 0.6, .decay = 0.2},
          {.start = 0.12, .length = 0.42, .from = 1318.5, .gain = 0.35, .decay = 0.2}}},
        {5, "failure buzz", 0.4,
         {{.length = 0.38, .wave = W::Square, .from = 130, .to = 105, .gain = 0.5, .tremoloHz = 30,
           .tremoloDepth = 0.5, .lowpassHz = 1500},
          {.length = 0.38, .wave = W::Square, .from = 138, .to = 110, .gain = 0.4, .lowpassHz = 1200}}},
        {6, "soft blip", 0.15, {{.length = 0.12, .from = 660, .to = 880, .gain = 0.6, .decay = 0.05}}},
        {7, "mechanism clunk", 0.3,
         {{.length = 0.2, .from = 90, .to = 50, .decay = 0.06},
          {.length = 0.08, .wave = W::Noise, .from = 3000, .gain = 0.5, .decay = 0.03, .lowpassHz = 800},
          {.start = 0.12, .length = 0.17, .from = 120, .to = 70, .gain = 0.7, .decay = 0.05}}},
        {8, "ui click", 0.1,
         {{.length = 0.03, .from = 1400, .decay = 0.012},
          {.length = 0.015, .from = 2800, .gain = 0.3, .decay = 0.006}}},
        {9, "door creak", 0.7,
         {{.length = 0.65, .wave = W::Saw, .from = 180, .to = 140, .gain = 0.6, .attack = 0.05, .release = 0.08,
           .vibratoHz = 7, .vibratoDepth = 0.12, .tremoloHz = 22, .tremoloDepth = 0.6, .lowpassHz = 1200},
          {.start = 0.2, .length = 0.4, .wave = W::Saw, .from = 260, .to = 200, .gain = 0.35, .attack = 0.08,
           .release = 0.1, .vibratoHz = 5, .vibratoDepth = 0.08, .lowpassHz = 1800}}},
        {10, "splash", 0.45,
         {{.length = 0.4, .wave = W::Noise, .from = 12000, .gain = 0.5, .attack = 0.01, .decay = 0.15,
           .lowpassHz = 3000},
          {.start = 0.05, .length = 0.07, .from = 400, .to = 900, .gain = 0.4, .decay = 0.03},
          {.start = 0.12, .length = 0.07, .from = 500, .to = 1100, .gain = 0.35, .decay = 0.03},
          {.start = 0.20, .length = 0.07, .from = 450, .to = 1000, .gain = 0.3, .decay = 0.03}}},
        {11, "latch", 0.15,
         {{.length = 0.03, .wave = W::Square, .from = 900, .gain = 0.5, .decay = 0.01, .lowpassHz = 3000},
          {.length = 0.02, .wave = W::Noise, .from = 10000, .gain = 0.5, .decay = 0.006, .lowpassHz = 5000},
          {.start = 0.01, .length = 0.08, .from = 300, .to = 200, .gain = 0.6, .decay = 0.03}}},
        {12, "sliding door", 0.65,
         {{.length = 0.6, .wave = W::Noise, .from = 4000, .gain = 0.6, .attack = 0.15, .release = 0.15,
           .tremoloHz = 6, .tremoloDepth = 0.3, .lowpassHz = 900},
          {.length = 0.6, .wave = W::Saw, .from = 70, .gain = 0.3, .attack = 0.1, .release = 0.15,
           .lowpassHz = 300}}},
        {13, "drawer", 0.45,
         {{.length = 0.33, .wave = W::Noise, .from = 2000, .gain = 0.6, .attack = 0.05, .release = 0.05,
           .tremoloHz = 40, .tremoloDepth = 0.7, .lowpassHz = 500},
          {.start = 0.32, .length = 0.12, .from = 140, .to = 80, .gain = 0.6, .decay = 0.04}}},
        {14, "glass clink", 0.5,
         {{.length = 0.48, .from = 2500, .gain = 0.5, .decay = 0.12},
          {.length = 0.48, .from = 3710, .gain = 0.3, .decay = 0.08},
          {.start = 0.09, .length = 0.3, .from = 2650, .gain = 0.25, .decay = 0.08}}},
        {15, "bell", 0.8,
         {{.length = 0.78, .from = 523.25, .gain = 0.5, .decay = 0.4},
          {.length = 0.78, .from = 1370, .gain = 0.3, .decay = 0.25},
          {.length = 0.6, .from = 2850, .gain = 0.15, .decay = 0.12}}},
        {16, "boing", 0.3,
         {{.length = 0.28, .from = 200, .to = 600, .gain = 0.7, .decay = 0.12, .vibratoHz = 12,
           .vibratoDepth = 0.05}}},
        {17, "whoosh", 0.4,
         {{.length = 0.38, .wave = W::Noise, .from = 2000, .to = 14000, .gain = 0.7, .attack = 0.12, .decay = 0.1,
           .lowpassHz = 4000}}},
        {18, "key turn", 0.35,
         {{.length = 0.02, .wave = W::Square, .from = 1200, .gain = 0.5, .decay = 0.006, .lowpassHz = 5000},
          {.start = 0.07, .length = 0.02, .wave = W::Square, .from = 1100, .gain = 0.45, .decay = 0.006,
           .lowpassHz = 5000},
          {.start = 0.14, .length = 0.02, .wave = W::Square, .from = 1000, .gain = 0.4, .decay = 0.006,
           .lowpassHz = 5000},
          {.start = 0.2, .length = 0.12, .from = 600, .to = 400, .gain = 0.6, .decay = 0.04}}},
        {19, "paper rustle", 0.5,
         {{.length = 0.45, .wave = W::Noise, .from = 9000, .gain = 0.6, .attack = 0.03, .decay = 0.2,
           .tremoloHz = 17, .tremoloDepth = 0.8, .lowpassHz = 7000}}},
        {20, "square blip", 0.1,
         {{.length = 0.08, .wave = W::Square, .from = 880, .gain = 0.4, .decay = 0.04, .lowpassHz = 3000}}},
        {21, "switch toggle", 0.12,
         {{.length = 0.05, .from = 500, .gain = 0.6, .decay = 0.02},
          {.start = 0.05, .length = 0.04, .wave = W::Square, .from = 250, .gain = 0.4, .decay = 0.015,
           .lowpassHz = 2000}}},
        {22, "machine whirr", 0.65,
         {{.length = 0.6, .wave = W::Square, .from = 60, .to = 90, .gain = 0.6, .attack = 0.05, .release = 0.1,
           .tremoloHz = 12, .tremoloDepth = 0.4, .lowpassHz = 400}}},
        {23, "footsteps", 0.4,
         {{.length = 0.12, .from = 110, .to = 60, .gain = 0.8, .decay = 0.05},
          {.length = 0.06, .wave = W::Noise, .from = 2500, .gain = 0.4, .decay = 0.02, .lowpassHz = 400},
          {.start = 0.25, .length = 0.12, .from = 105, .to = 58, .gain = 0.7, .decay = 0.05},
          {.start = 0.25, .length = 0.06, .wave = W::Noise, .from = 2500, .gain = 0.35, .decay = 0.02,
           .lowpassHz = 400}}},
        {24, "refusal", 0.3,
         {{.length = 0.11, .wave = W::Square, .from = 440, .gain = 0.5, .release = 0.01, .lowpassHz = 2500},
          {.start = 0.14, .length = 0.14, .wave = W::Square, .from = 330, .gain = 0.5, .release = 0.02,
           .lowpassHz = 2500}}},
        {25, "reveal shimmer", 0.7,
         {{.start = 0.00, .length = 0.5, .wave = W::Triangle, .from = 440, .gain = 0.4, .decay = 0.3},
          {.start = 0.06, .length = 0.5, .wave = W::Triangle, .from = 554.37, .gain = 0.4, .decay = 0.3},
          {.start = 0.12, .length = 0.5, .wave = W::Triangle, .from = 659.25, .gain = 0.4, .decay = 0.3},
          {.start = 0.18, .length = 0.5, .wave = W::Triangle, .from = 880, .gain = 0.4, .decay = 0.3},
          {.start = 0.1, .length = 0.55, .from = 1760, .to = 3520, .gain = 0.1, .attack = 0.2, .release = 0.2,
           .tremoloHz = 14, .tremoloDepth = 0.8}}},
        {26, "knocks", 0.4,
         {{.length = 0.1, .from = 220, .decay = 0.04},
          {.length = 0.03, .wave = W::Noise, .from = 6000, .gain = 0.3, .decay = 0.01, .lowpassHz = 1200},
          {.start = 0.12, .length = 0.1, .from = 220, .gain = 0.9, .decay = 0.04},
          {.start = 0.24, .length = 0.1, .from = 210, .gain = 0.8, .decay = 0.04}}},
        {27, "lid open", 0.5,
         {{.length = 0.2, .wave = W::Saw, .from = 400, .to = 900, .gain = 0.4, .attack = 0.03, .lowpassHz = 2000},
          {.start = 0.2, .length = 0.28, .from = 1200, .gain = 0.5, .decay = 0.12}}},
        {28, "low saw", 0.2, {{.length = 0.2, .wave = W::Saw, .from = 300, .gain = 0.5, .decay = 0.1}}},
        {29, "falling whistle", 0.45,
         {{.length = 0.42, .from = 1800, .to = 600, .gain = 0.6, .attack = 0.02, .release = 0.06, .vibratoHz = 6,
           .vibratoDepth = 0.02}}},
        {30, "long mechanism", 0.8,
         {{.length = 0.75, .wave = W::Square, .from = 80, .gain = 0.5, .attack = 0.03, .release = 0.1,
           .tremoloHz = 8, .tremoloDepth = 0.9, .lowpassHz = 600},
          {.length = 0.75, .wave = W::Noise, .from = 3000, .gain = 0.25, .attack = 0.03, .release = 0.1,
           .tremoloHz = 8, .tremoloDepth = 0.9, .lowpassHz = 1500}}},
        {31, "tick tock", 0.7,
         {{.length = 0.03, .wave = W::Square, .from = 2000, .gain = 0.4, .decay = 0.008, .lowpassHz = 6000},
          {.start = 0.25, .length = 0.03, .from = 1500, .gain = 0.6, .decay = 0.01},
          {.start = 0.5, .length = 0.03, .wave = W::Square, .from = 2000, .gain = 0.4, .decay = 0.008,
           .lowpassHz = 6000}}},
        {32, "soft thud", 0.35,
         {{.length = 0.3, .from = 160, .to = 55, .decay = 0.08},
          {.length = 0.1, .wave = W::Noise, .from = 1500, .gain = 0.4, .decay = 0.05, .lowpassHz = 300}}},
        {33, "two tone", 0.2,
         {{.length = 0.09, .wave = W::Triangle, .from = 1000, .gain = 0.5},
          {.start = 0.1, .length = 0.09, .wave = W::Triangle, .from = 1500, .gain = 0.5}}},
        {34, "ratchet", 0.35,
         {{.length = 0.32, .wave = W::Noise, .from = 6000, .gain = 0.7, .tremoloHz = 40, .tremoloDepth = 1,
           .lowpassHz = 3500}}},
        {35, "falling sparkle", 0.4,
         {{.start = 0.00, .length = 0.15, .from = 3136, .gain = 0.4, .decay = 0.08},
          {.start = 0.05, .length = 0.15, .from = 2637, .gain = 0.45, .decay = 0.08},
          {.start = 0.10, .length = 0.15, .from = 2093, .gain = 0.5, .decay = 0.08},
          {.start = 0.15, .length = 0.24, .from = 1568, .gain = 0.5, .decay = 0.1}}},
        {36, "fanfare", 0.8,
         {{.start = 0.00, .length = 0.14, .wave = W::Triangle, .from = 523.25, .gain = 0.5},
          {.start = 0.12, .length = 0.14, .wave = W::Triangle, .from = 659.25, .gain = 0.5},
          {.start = 0.24, .length = 0.14, .wave = W::Triangle, .from = 783.99, .gain = 0.5},
          {.start = 0.36, .length = 0.43, .wave = W::Triangle, .from = 1046.5, .gain = 0.5, .decay = 0.3},
          {.start = 0.36, .length = 0.43, .from = 523.25, .gain = 0.3, .decay = 0.3},
          {.start = 0.36, .length = 0.43, .from = 783.99, .gain = 0.3, .decay = 0.3}}},
    };
}
// clang-format on

// ---- Music ---------------------------------------------------------------------------------------

struct MelodyNote {
    // Counted from 0 at the start of the loop, not of the bar: beat 6 is the third beat of the
    // second bar.
    double beat;
    // Length as written; renderTrack lets the note ring 0.3 s longer.
    double beats;
    // A MIDI note number, turned into Hz by midiHz.
    int midi;
};

// A looping piece. Its length is not stored but follows from the number of chords and the tempo.
// The first note of a chord is the bass; the others feed the pad and the arpeggio, so a track with
// an arpeggio needs at least two notes in every chord.
struct Track {
    std::string_view file;
    double bpm;
    std::vector<std::vector<int>> chords; // one chord of MIDI notes per 4-beat bar
    std::vector<MelodyNote> melody;
    // A step of 0.5 gives eight notes a bar, 1.0 gives four and 2.0 gives two.
    double arpeggioStep; // beats between arpeggio notes, 0 for none
    bool water;          // a bed of running water with bubbles
};

double midiHz(int midi) {
    // Each 12 notes double the frequency: 69 is 440 Hz, 81 is 880 and 57 is 220. Dividing by 12.0
    // and not 12 matters, as whole-number division would flatten every note between octaves.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// clang-format off
std::vector<Track> tracks() {
    // Each track has four chords, so 16 beats, and its melody notes start and end within them. The
    // tempo then sets the loop: 100 beats per minute give 9.6 s, 80 give 12 s. A row's place sets
    // its seed in main, which is heard only in the track with water, as the others hold no noise.
    return {
        {"bgm_title", 88, {{48, 64, 67, 72}, {45, 64, 69, 72}, {41, 65, 69, 72}, {43, 62, 67, 71}},
         {{0, 2, 76}, {2, 2, 79}, {4, 3, 76}, {7, 1, 74}, {8, 2, 72}, {10, 2, 74}, {12, 4, 71}}, 0.5, false},
        {"bgm_room", 100, {{50, 62, 65, 69}, {45, 60, 64, 67}, {46, 62, 65, 69}, {45, 61, 64, 69}},
         {{2, 1, 74}, {3, 1, 72}, {6, 2, 71}, {10, 1, 70}, {11, 1, 69}, {14, 2, 73}}, 1.0, false},
        {"bgm_ending", 80, {{41, 65, 69, 72}, {43, 67, 71, 74}, {40, 64, 67, 71}, {45, 64, 69, 72}},
         {{0, 1, 77}, {1, 1, 76}, {2, 2, 72}, {4, 2, 79}, {6, 2, 74}, {8, 3, 76}, {11, 1, 79}, {12, 4, 81}},
         0.5, false},
        {"bgm_water", 72, {{45, 57, 64, 69}, {43, 55, 62, 67}, {41, 53, 60, 65}, {43, 55, 62, 67}}, {}, 2.0, true},
    };
}
// clang-format on

Samples renderTrack(const Track& track, std::uint32_t seed) {
    // At 100 beats per minute a beat is 0.6 s, a bar 2.4 s and a loop of four chords 9.6 s.
    const double beat = 60.0 / track.bpm;
    const double bar = 4 * beat;
    const double loop = bar * static_cast<double>(track.chords.size());
    std::vector<Tone> tones;

    for (std::size_t i = 0; i < track.chords.size(); ++i) {
        const std::vector<int>& chord = track.chords[i];
        const double barStart = bar * static_cast<double>(i);
        // Bass, then a soft pad that overlaps the next bar so chords blend rather than cut.
        tones.push_back({.start = barStart,
                         .length = bar,
                         .wave = W::Triangle,
                         .from = midiHz(chord[0]),
                         .gain = 0.3,
                         .attack = 0.02,
                         .decay = 1.5,
                         .release = 0.3});
        // Skips the bass at index 0. Each pad note begins to fade 0.2 s before its bar ends and is
        // gone 0.8 s into the next; the pad of the last bar fades into the first one through the
        // wrap in addTone.
        for (std::size_t n = 1; n < chord.size(); ++n)
            tones.push_back({.start = barStart,
                             .length = bar + 0.8,
                             .from = midiHz(chord[n]),
                             .gain = 0.12,
                             .attack = 0.6,
                             .release = 1.0});
        if (track.arpeggioStep > 0) {
            int step = 0;
            // The steps in use, 0.5, 1 and 2, are exact in binary, so adding them up meets 4
            // exactly and no extra note slips in at the bar's end.
            for (double b = 0; b < 4; b += track.arpeggioStep, ++step) {
                // Cycles through the notes above the bass, an octave higher: the chord 50 62 65 69
                // plays 74, 77, 81 and then 74 again. A chord of the bass alone would make the
                // divisor zero.
                const int note = chord[1 + static_cast<std::size_t>(step) % (chord.size() - 1)] + 12;
                tones.push_back({.start = barStart + b * beat,
                                 .length = 0.6,
                                 .wave = W::Triangle,
                                 .from = midiHz(note),
                                 .gain = 0.08,
                                 .attack = 0.01,
                                 .decay = 0.25});
            }
        }
    }
    // The extra 0.3 s is the release, so a note keeps its written length before fading under the
    // next one. In bgm_room the last note starts at 8.4 s and ends at 9.9 s; the part past 9.6 s
    // is heard at the start of the loop.
    for (const MelodyNote& m : track.melody)
        tones.push_back({.start = m.beat * beat,
                         .length = m.beats * beat + 0.3,
                         .from = midiHz(m.midi),
                         .gain = 0.2,
                         .attack = 0.03,
                         .decay = 0.9,
                         .release = 0.3,
                         .vibratoHz = 5,
                         .vibratoDepth = 0.004});
    // The tremolo runs four whole cycles per loop, so it meets itself at the loop point. The
    // second bed starts two whole cycles later, which keeps the swells of both in step.
    if (track.water) {
        // Two half-offset beds, each fading in and out over the whole loop, sum to a steady level.
        for (double offset : {0.0, loop / 2})
            tones.push_back({.start = offset,
                             .length = loop,
                             .wave = W::Noise,
                             .from = 5000,
                             .gain = 0.1,
                             .attack = loop / 2,
                             .release = loop / 2,
                             .tremoloHz = 4 / loop,
                             .tremoloDepth = 0.4,
                             .lowpassHz = 700});
        // The bubbles are placed by a generator of their own, with a changed seed, so they do not
        // follow the same sequence that render draws its noise from.
        Noise placement(seed ^ 0xB0BB1E5u);
        for (int b = 0; b < 24; ++b) {
            // Turns -1..1 into a time within the loop. A bubble that starts just before the end
            // finishes at the start.
            const double at = (placement.next() * 0.5 + 0.5) * loop;
            // Between 200 and 800 Hz. Each bubble then rises to 2.2 times its pitch, so one at 500
            // ends at 1100. Position is drawn before pitch, and swapping the two draws would
            // change every bubble.
            const double pitch = 500 + 300 * placement.next();
            tones.push_back({.start = at,
                             .length = 0.09,
                             .from = pitch,
                             .to = pitch * 2.2,
                             .gain = 0.1,
                             .attack = 0.005,
                             .decay = 0.03});
        }
    }
    // Wrapping is what closes the loop: the tails of the last bar and the second half of the later
    // water bed are added to the beginning.
    return render(tones, loop, seed, true);
}

// Stops the build on a table row that would give a wrong file: a number that does not match its
// place, a length out of range, or a tone that render would cut off before its release.
void checkEffect(const Effect& e, std::size_t index) {
    const std::string name = "effect " + std::to_string(e.number) + " (" + std::string(e.what) + ")";
    if (e.number != static_cast<int>(index)) throw std::runtime_error(name + " is out of order");
    if (e.length < 0.1 || e.length > 0.8) throw std::runtime_error(name + " must last 0.1 to 0.8 s");
    // The slack of 1e-9 s lets a tone that ends exactly with its effect pass when start and length
    // add up with a rounding error.
    for (const Tone& t : e.tones)
        if (t.start + t.length > e.length + 1e-9) throw std::runtime_error(name + " has a tone past its end");
}

} // namespace

// Returns 2 for wrong usage and 1 when a check or a write fails. Files finished before the failure
// stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);

        const std::vector<Effect> all = effects();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Each row is checked just before it is rendered, so a fault in row 5 is reported
            // after se00 to se04 have been written.
            checkEffect(all[i], i);
            char file[16];
            std::snprintf(file, sizeof file, "se%02d.wav", all[i].number);
            // Every effect gets a seed of its own, 1000 to 1036, so a change in one leaves the
            // noise of the others alone. The peak of 0.8 against 0.5 for music lets effects stand
            // out over a track.
            writeWav(dir / file,
                     render(all[i].tones, all[i].length, 1000u + static_cast<std::uint32_t>(i), false), 0.8);
        }
        // Counts up in table order, so bgm_water, the fourth track, gets 7003; a track put in
        // before it would change its noise and bubbles.
        std::uint32_t seed = 7000;
        for (const Track& track : tracks())
            writeWav(dir / (std::string(track.file) + ".wav"), renderTrack(track, seed++), 0.5);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escape-sound-synth: %s\n", e.what());
        return 1;
    }
    return 0;
}
