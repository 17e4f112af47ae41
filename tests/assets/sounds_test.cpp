/*
 * Reads the generated sound files back from disk and checks them as numbers. readWav() checks a
 * file's header and turns its data into samples, on which the tests measure length, loudness,
 * difference between effects, the fade at the end and the loop point of the music. The sounds must
 * have been generated before these tests run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The directory macro has to be a string literal, as it is joined to the next one at compile time.
// The closing slash lets file names be appended directly.
const std::string kAudioDir = ESCAPE_GENERATED_DIR "/audio/";

struct Wav {
    std::vector<std::int16_t> samples;
    double seconds() const { return static_cast<double>(samples.size()) / 22050.0; }
};

// Least significant byte first, as WAV stores its numbers: 22 56 00 00 in hex is 0x5622, or 22050.
// Each char goes through unsigned char because char may be signed. The index is not checked, so at
// + 3 must lie inside the string.
std::uint32_t little32(const std::string& b, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(b[at])} |
           std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(b[at + 2])} << 16 |
           std::uint32_t{static_cast<unsigned char>(b[at + 3])} << 24;
}
std::uint32_t little16(const std::string& b, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(b[at])} |
           std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 8;
}

// Reads a canonical 44-byte-header WAV and checks it is 16-bit PCM mono at 22050 Hz.
Wav readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " missing";
    const std::string b{std::istreambuf_iterator<char>(in), {}};
    Wav wav;
    // The fields below reach up to byte 43. A shorter file yields no samples, so callers that
    // index samples check the count first.
    if (b.size() < 44) {
        ADD_FAILURE() << path << " shorter than a WAV header";
        return wav;
    }
    EXPECT_EQ(b.substr(0, 4), "RIFF") << path;
    // The RIFF size leaves out its own four bytes and the tag before it. With 4410 bytes of data
    // the file has 4454 bytes, the RIFF size is 4446 and the data size 4410.
    EXPECT_EQ(little32(b, 4), b.size() - 8) << path << " RIFF size";
    EXPECT_EQ(b.substr(8, 4), "WAVE") << path;
    EXPECT_EQ(b.substr(12, 4), "fmt ") << path;
    EXPECT_EQ(little32(b, 16), 16u) << path << " fmt size";
    EXPECT_EQ(little16(b, 20), 1u) << path << " format (PCM)";
    EXPECT_EQ(little16(b, 22), 1u) << path << " channels";
    EXPECT_EQ(little32(b, 24), 22050u) << path << " sample rate";
    EXPECT_EQ(little32(b, 28), 44100u) << path << " byte rate";
    EXPECT_EQ(little16(b, 32), 2u) << path << " block align";
    EXPECT_EQ(little16(b, 34), 16u) << path << " bits";
    EXPECT_EQ(b.substr(36, 4), "data") << path;
    const std::uint32_t dataSize = little32(b, 40);
    EXPECT_EQ(dataSize, b.size() - 44) << path << " data size";
    // The bound at + 1 leaves out a lone last byte. The cast restores the sign: 0xFFFF becomes -1.
    for (std::size_t at = 44; at + 1 < b.size(); at += 2)
        wav.samples.push_back(static_cast<std::int16_t>(little16(b, at)));
    return wav;
}

// Widening to int comes first because the magnitude of -32768 does not fit 16 bits. Without
// samples the peak is 0.
int peak(const Wav& wav) {
    int loudest = 0;
    for (std::int16_t s : wav.samples)
        loudest = std::max(loudest, std::abs(int{s}));
    return loudest;
}

// Sums in double, since squares of 16-bit samples would soon overflow an int. The range must not
// be empty, as its length is the divisor.
template <class It> double rms(It first, It last) {
    double sum = 0;
    for (It it = first; it != last; ++it)
        sum += double(*it) * double(*it);
    return std::sqrt(sum / static_cast<double>(last - first));
}

// Numbers are padded to two digits, so 5 gives se05.wav.
std::string effectPath(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "se%02d.wav", n);
    return kAudioDir + name;
}

TEST(GeneratedSounds, EffectsAreShortAudiblePcmClips) {
    for (int n = 0; n <= 36; ++n) {
        SCOPED_TRACE(effectPath(n));
        const Wav wav = readWav(effectPath(n));
        EXPECT_GE(wav.seconds(), 0.1);
        EXPECT_LE(wav.seconds(), 0.8);
        EXPECT_GT(peak(wav), 8000) << "too quiet to hear";
    }
}

TEST(GeneratedSounds, EveryEffectSoundsDifferent) {
    // Keyed by the complete samples, so insert() reports false when an earlier effect is
    // identical, and the message gives the later number.
    std::set<std::vector<std::int16_t>> distinct;
    for (int n = 0; n <= 36; ++n)
        EXPECT_TRUE(distinct.insert(readWav(effectPath(n)).samples).second) << n;
    EXPECT_EQ(distinct.size(), 37u);
}

TEST(GeneratedSounds, EffectsFadeOutInsteadOfCuttingOff) {
    for (int n = 0; n <= 36; ++n) {
        const Wav wav = readWav(effectPath(n));
        // Stepping back 22 samples from the end needs at least that many; at 22050 Hz they last
        // about a millisecond.
        ASSERT_GE(wav.samples.size(), 22u);
        const auto lastMillisecond = std::vector<std::int16_t>(wav.samples.end() - 22, wav.samples.end());
        EXPECT_LT(peak({lastMillisecond}), 1000) << effectPath(n);
    }
}

TEST(GeneratedSounds, MusicLoopsWithoutAClick) {
    for (const char* name : {"bgm_title", "bgm_room", "bgm_ending", "bgm_water"}) {
        const std::string path = kAudioDir + name + ".wav";
        SCOPED_TRACE(path);
        const Wav wav = readWav(path);
        ASSERT_GE(wav.samples.size(), 2u);
        EXPECT_GE(wav.seconds(), 8.0);
        EXPECT_LE(wav.seconds(), 16.0);
        EXPECT_GT(peak(wav), 8000);

        // The jump from the last sample back to the first is no larger than any step inside.
        int largestStep = 0;
        // Finds the steepest step between neighbours. A loop point that jumps no further than this
        // does not stand out from the music around it.
        for (std::size_t i = 1; i < wav.samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(wav.samples[i] - wav.samples[i - 1]));
        EXPECT_LE(std::abs(wav.samples.front() - wav.samples.back()), largestStep);
        // And the loop point is not a silence the player would hear as a gap.
        const std::size_t tenth = 2205;
        // Measures the first and the last 2205 samples, a tenth of a second each.
        EXPECT_GT(rms(wav.samples.begin(), wav.samples.begin() + tenth), 300.0) << "quiet start";
        EXPECT_GT(rms(wav.samples.end() - tenth, wav.samples.end()), 300.0) << "quiet end";
    }
}

} // namespace
