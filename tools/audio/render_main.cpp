// Renders the game's sounds at build time, each to a 16-bit stereo 44.1 kHz WAV at its kind's
// loudness (the build then encodes it as Ogg Vorbis):
//
//   escape-sound-render effect TABLE NUMBER|NAME SOUNDFONT OUT.wav
//   escape-sound-render music SCORE SOUNDFONT OUT.wav
//
// Music is played three times over and the middle pass kept, so the reverb and the notes that ring
// past the loop point are heard again at its start: the loop has no seam and no gap.
#include "tools/audio/dsp.h"
#include "tools/audio/effects.h"
#include "tools/audio/score.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// Integrated loudness of each kind, in LUFS; peaks stay under -1 dBFS.
constexpr double kEffectLoudness = -18;
constexpr double kMusicLoudness = -20;
constexpr float kCeiling = 0.891f;

int usage(const char* self) {
    std::fprintf(
        stderr,
        "usage: %s effect TABLE NUMBER|NAME SOUNDFONT OUT.wav\n       %s music SCORE SOUNDFONT OUT.wav\n",
        self, self);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(argv[0]);
    const std::string mode = argv[1];
    try {
        if (mode == "effect" && argc == 6) {
            audio::Stereo sound = audio::renderEffect(argv[2], argv[3], argv[4]);
            audio::normalise(sound, kEffectLoudness, kCeiling);
            audio::writeWav(argv[5], sound);
            return 0;
        }
        if (mode == "music" && argc == 5) {
            const audio::Score score = audio::readScore(argv[2]);
            audio::SoundFontPlayer player(argv[3], score.room);
            const std::size_t pass = audio::passFrames(score);
            const audio::Stereo three = player.render(audio::repeated(score, 3),
                                                      3.0 * static_cast<double>(pass) / audio::kSampleRate);
            const std::size_t first = pass;
            audio::Stereo loop(pass);
            for (std::size_t i = 0; i < loop.frames(); ++i) {
                loop.left[i] = three.left[first + i];
                loop.right[i] = three.right[first + i];
            }
            // The synthesiser's reverb drifts a little between passes; over the loop's last 50 ms,
            // blend into the samples that lead into its first, so the seam is exact.
            const std::size_t blend = audio::kSampleRate / 20;
            for (std::size_t j = 0; j < blend; ++j) {
                const float w = static_cast<float>(j + 1) / static_cast<float>(blend);
                const std::size_t at = pass - blend + j;
                loop.left[at] = (1 - w) * loop.left[at] + w * three.left[first - blend + j];
                loop.right[at] = (1 - w) * loop.right[at] + w * three.right[first - blend + j];
            }
            audio::normalise(loop, kMusicLoudness, kCeiling);
            audio::writeWav(argv[4], loop);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return usage(argv[0]);
}
