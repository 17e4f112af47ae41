/*
 * Mixes, filters, reverberates, measures and writes the sounds of the renderer. Samples are summed
 * into a Stereo buffer, a reverb can be laid over the mix, and normalise then alternates between
 * measuring loudness and applying gain or limiting before writeWav turns the floats into 16-bit
 * PCM. The noise source, filters and reverb lines carry state from sample to sample, so each
 * signal needs its own instance, fed in order. Both channels of a Stereo must keep the same
 * length, since the left one alone gives the frame count.
 */
#include "tools/audio/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace audio {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

void Stereo::add(std::size_t at, float sample, float pan) {
    // Samples past the end are dropped, so callers may let a sound overrun the buffer.
    if (at >= left.size()) return;
    // Maps pan -1..1 to an angle of 0..pi/2. The factor sqrt(2) makes the centre neutral:
    // cos(pi/4) * sqrt(2) = 1 on both sides, while hard left gives about 1.414 and 0.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4;
    left[at] += static_cast<float>(sample * std::cos(angle) * std::numbers::sqrt2);
    right[at] += static_cast<float>(sample * std::sin(angle) * std::numbers::sqrt2);
}

float Stereo::peak() const {
    float loudest = 0;
    for (const auto* side : {&left, &right})
        for (float s : *side)
            loudest = std::max(loudest, std::abs(s));
    return loudest;
}

void Stereo::scale(float by) {
    for (auto* side : {&left, &right})
        for (float& s : *side)
            s *= by;
}

float Noise::next() {
    // Xorshift: a state of 0 would stay 0 for good, which is why the constructor replaces a zero
    // seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The divisor is half of 2^32 - 1, so the largest state gives exactly 1 and the smallest, 1,
    // almost -1.
    return static_cast<float>(static_cast<double>(state_) / 2147483647.5 - 1.0);
}

// Dividing by a0 once here spares process() a division per sample; a0 must not be zero.
Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}

Biquad Biquad::bandPass(double centreHz, double q) {
    // The clamp keeps the frequency within 10..19845 Hz, below half the sample rate, so sin(w)
    // stays positive. q must be positive. The gain is 1 at the centre whatever the q.
    const double w = kTwoPi * std::clamp(centreHz, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    return {alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha};
}

Biquad Biquad::lowPass(double cutoffHz, double q) {
    const double w = kTwoPi * std::clamp(cutoffHz, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    // At 0 Hz the numerator and denominator both sum to 2 - 2c, so the level there is unchanged.
    return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
}

Biquad Biquad::highPass(double cutoffHz, double q) {
    const double w = kTwoPi * std::clamp(cutoffHz, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    // The numerator sums to 0, which removes any constant offset.
    return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
}

Biquad Biquad::highShelf(double centreHz, double q, double gainDb) {
    // `a` is the square root of the linear gain: 4 dB gives about 1.259, and the shelf's top
    // settles at a * a, about 1.585, with 0 Hz left at 1. The frequency is not clamped here, so it
    // must lie below half the sample rate.
    const double a = std::pow(10.0, gainDb / 40), w = kTwoPi * centreHz / kSampleRate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), root = 2 * std::sqrt(a) * alpha;
    return {a * ((a + 1) + (a - 1) * c + root), -2 * a * ((a - 1) + (a + 1) * c),
            a * ((a + 1) + (a - 1) * c - root), (a + 1) - (a - 1) * c + root,
            2 * ((a - 1) - (a + 1) * c),        (a + 1) - (a - 1) * c - root};
}

void Biquad::retune(const Biquad& other) {
    // The history stays untouched; assigning a whole new filter would clear it and make a sweep
    // click.
    b0_ = other.b0_;
    b1_ = other.b1_;
    b2_ = other.b2_;
    a1_ = other.a1_;
    a2_ = other.a2_;
}

float Biquad::process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // Each older value is moved before the newer one overwrites it. The output history stays in
    // double, so narrowing the result to float does not feed back.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

namespace {

// One side of the room: damped feedback combs in parallel, then all-passes in series.
class RoomSide {
  public:
    RoomSide(int spread, float size) {
        // Delay lengths in samples, unequal so that the echoes do not fall together; `spread`
        // lengthens all of them to make the two sides differ.
        constexpr std::array kCombs{1116, 1188, 1277, 1356, 1422, 1491};
        constexpr std::array kPasses{556, 441, 341};
        for (int length : kCombs)
            combs_.push_back({std::vector<float>(static_cast<std::size_t>(length + spread), 0.0f)});
        for (int length : kPasses)
            passes_.push_back({std::vector<float>(static_cast<std::size_t>(length + spread), 0.0f)});
        // Stays within 0.7..0.98, below 1, so the tail dies away; size 0.45 gives 0.826.
        feedback_ = 0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f);
    }

    float process(float x) {
        float sum = 0;
        for (Line& c : combs_) {
            float& slot = c.buffer[c.at];
            // Copied because `slot` is a reference, overwritten below; it holds what was stored
            // one whole buffer length ago.
            const float out = slot;
            // A one-pole low-pass inside the loop: high frequencies lose more on each round than
            // low ones.
            c.damped = out * 0.6f + c.damped * 0.4f;
            slot = x * 0.015f + c.damped * feedback_;
            c.at = (c.at + 1) % c.buffer.size();
            sum += out;
        }
        for (Line& p : passes_) {
            float& slot = p.buffer[p.at];
            const float delayed = slot;
            slot = sum + delayed * 0.5f;
            // `sum` turns from this stage's input into its output, which the next stage takes in.
            sum = delayed - sum;
            p.at = (p.at + 1) % p.buffer.size();
        }
        return sum;
    }

  private:
    // A ring buffer: `at` marks the oldest sample, which is read and then replaced. Only the combs
    // use `damped`.
    struct Line {
        std::vector<float> buffer;
        std::size_t at = 0;
        float damped = 0;
    };
    std::vector<Line> combs_, passes_;
    float feedback_;
};

} // namespace

void addRoom(Stereo& sound, float wet, float size) {
    if (wet <= 0) return;
    RoomSide left(0, size), right(23, size);
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        // Taken before either side is changed, so both reverbs hear the dry sound. The buffer does
        // not grow; a tail past its end is lost.
        const float mono = 0.5f * (sound.left[i] + sound.right[i]);
        const float l = left.process(mono), r = right.process(mono);
        sound.left[i] += wet * l;
        sound.right[i] += wet * r;
    }
}

double integratedLoudness(const Stereo& sound) {
    // K-weighting: a shelf for the head's effect, then a high-pass (BS.1770-4, annex 1).
    std::vector<double> power(sound.frames(), 0.0);
    for (const auto* side : {&sound.left, &sound.right}) {
        // Fresh filters for each side, while the squared results of both sides add up in one power
        // list.
        Biquad shelf = Biquad::highShelf(1681.974450955533, 0.7071752369554196, 3.999843853973347);
        Biquad pass = Biquad::highPass(38.13547087602444, 0.5003270373238773);
        for (std::size_t i = 0; i < side->size(); ++i) {
            const double k = pass.process(shelf.process((*side)[i]));
            power[i] += k * k;
        }
    }
    // 17640 samples, moved on by 4410, so neighbouring blocks overlap by three quarters. An
    // incomplete block at the end is not counted.
    const std::size_t block = kSampleRate * 4 / 10, hop = block / 4;
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= power.size(); start += hop) {
        double sum = 0;
        for (std::size_t i = start; i < start + block; ++i)
            sum += power[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    const auto loudness = [](double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); };
    // Averages the mean squares, not the decibel values; gives 0 when no block passes the gate.
    const auto gatedMean = [&](double thresholdLufs) {
        double sum = 0;
        int count = 0;
        for (double z : blocks)
            if (z > 0 && loudness(z) > thresholdLufs) {
                sum += z;
                ++count;
            }
        return count ? sum / count : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -70;
    // The second gate depends on the first result: with a first mean of -20, only blocks above -30
    // count.
    const double relative = gatedMean(loudness(absolute) - 10);
    return relative > 0 ? loudness(relative) : -70;
}

namespace {

// Gain riding with an instant attack, so no sample passes the ceiling, and a 60 ms release.
void softLimit(Stereo& sound, float ceiling) {
    // Per-sample factor that lets the envelope fall to 1/e in 2646 samples.
    const float release = std::exp(-1.0f / (0.06f * kSampleRate));
    float envelope = 0;
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        const float level = std::max(std::abs(sound.left[i]), std::abs(sound.right[i]));
        // The envelope is never below the current level, so ceiling / envelope is enough
        // reduction: level 1.2 under a ceiling of 0.9 gives 0.75. Both sides share the gain, which
        // keeps the pan.
        envelope = std::max(level, envelope * release);
        if (envelope > ceiling) {
            const float gain = ceiling / envelope;
            sound.left[i] *= gain;
            sound.right[i] *= gain;
        }
    }
}

} // namespace

void normalise(Stereo& sound, double targetLufs, float ceiling) {
    // Limiting lowers the loudness again, so the sound is measured anew on each pass; six passes
    // bound the work if the target is not reached.
    for (int pass = 0; pass < 6; ++pass) {
        const double measured = integratedLoudness(sound);
        if (measured <= -70) throw std::runtime_error("the sound is silent");
        if (std::abs(measured - targetLufs) < 0.05) break;
        // From -20 to a target of -14 the factor is 10^(6/20), about 1.995.
        sound.scale(static_cast<float>(std::pow(10.0, (targetLufs - measured) / 20)));
        if (sound.peak() > ceiling) softLimit(sound, ceiling);
    }
}

void writeWav(const std::filesystem::path& path, const Stereo& sound) {
    std::vector<char> bytes;
    // Writes the low byte first whatever the host's byte order, as WAV requires.
    const auto put16 = [&](std::uint32_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const auto putTag = [&](const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); };
    const auto dataSize = static_cast<std::uint32_t>(sound.frames() * 4);
    putTag("RIFF");
    // 36 counts the header bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header.
    put32(36 + dataSize);
    putTag("WAVE");
    putTag("fmt ");
    put32(16);
    put16(1); // PCM
    put16(2);
    put32(kSampleRate);
    put32(kSampleRate * 4);
    put16(4);
    put16(16);
    putTag("data");
    put32(dataSize);
    // Interleaves left and right. Clamping comes first so that the 16-bit cast cannot wrap; 1.0
    // becomes 32767 and -1.0 becomes -32767.
    for (std::size_t i = 0; i < sound.frames(); ++i)
        for (float s : {sound.left[i], sound.right[i]})
            put16(static_cast<std::uint16_t>(
                static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    // A bare file name has no parent, and there is then no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is noticed here too, since writing to a failed stream leaves
    // it failed.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace audio
