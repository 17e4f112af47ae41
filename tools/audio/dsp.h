// Signal helpers for the build-time sound renderer: a stereo buffer, filters, a small room reverb,
// loudness after ITU-R BS.1770 (what FFmpeg's ebur128 filter measures) and a 16-bit WAV writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace audio {

constexpr int kSampleRate = 44100;

struct Stereo {
    std::vector<float> left, right;

    explicit Stereo(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t frames() const { return left.size(); }
    void add(std::size_t at, float sample, float pan); // pan -1 (left) .. 1 (right), equal power
    float peak() const;
    void scale(float by);
};

// Deterministic noise in -1..1, the same on every machine.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float next();

  private:
    std::uint32_t state_;
};

// Direct-form-I biquad with the usual cookbook designs.
class Biquad {
  public:
    static Biquad bandPass(double centreHz, double q);
    static Biquad lowPass(double cutoffHz, double q = 0.7071);
    static Biquad highPass(double cutoffHz, double q = 0.7071);
    static Biquad highShelf(double centreHz, double q, double gainDb);
    void retune(const Biquad& other); // new coefficients, same history (for sweeps)
    float process(float x);

  private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A small room (parallel combs into series all-passes per side), mixed in at `wet`.
void addRoom(Stereo& sound, float wet, float size);

// Integrated loudness in LUFS, gated as BS.1770-4 says; -70 for silence or sounds shorter than a
// 400 ms block.
double integratedLoudness(const Stereo& sound);

// Brings `sound` to `targetLufs` without a sample over `ceiling` (linear full scale): a gain, and
// where the gain would clip, a soft limit on the loudest moments, refined until the loudness holds.
void normalise(Stereo& sound, double targetLufs, float ceiling);

void writeWav(const std::filesystem::path& path, const Stereo& sound);

} // namespace audio
