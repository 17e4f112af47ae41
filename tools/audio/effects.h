// Sound effects, written as layers in content/audio/effects.toml and rendered here. Each effect is
// a few layers mixed, then a small room around them:
//
//     [[effect]]
//     number = 18             or name = "tap_nothing" for a sound outside the numbering
//     what = "a wooden drawer slides out"
//     length = 0.7            seconds
//     room = 0.25             reverb mix, 0..1
//
//     [[effect.layer]]        kinds and their settings (all times in seconds, gain linear):
//     kind = "noise"          band-passed noise: band = [lo, hi], to_band = [lo, hi] (a sweep),
//                             grain = Hz of rough amplitude flutter, grain_depth = 0..1
//     kind = "impact"         a struck body: pitch, ratios = [...], decays = [...] (one or one per
//                             ratio), amps = [...], strike = seconds of noise at the hit
//     kind = "pulses"         a train of impacts: count, every, every_end (a rate sweep),
//                             jitter 0..1, drift (pitch ratio from first to last), plus impact's keys
//     kind = "tone"           an oscillator: wave = sine|triangle|square|saw, from, to (Hz sweep),
//                             vibrato = [Hz, depth]
//     kind = "notes"          soundfont notes: program, notes = [[time, key, seconds, velocity], ...]
//
//     every layer: at, length, gain, pan (-1..1), attack, decay (exponential time constant, 0 holds),
//     release, lowpass and highpass (Hz, 0 for none)
#pragma once

#include "tools/audio/dsp.h"

#include <filesystem>
#include <string>

namespace audio {

// Renders the effect of `table` whose number (or, for interface sounds outside the numbering, whose
// name) is `id`; FILE:LINE errors name the bad key. Soundfont layers use `soundFont`.
Stereo renderEffect(const std::filesystem::path& table, const std::string& id,
                    const std::filesystem::path& soundFont);

} // namespace audio
