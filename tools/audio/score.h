// The game's music is written as scores: small text files of voices, chords and notes, read here
// into timed MIDI events. The format, by example:
//
//     tempo 72                      quarter notes a minute
//     beats 4                       beats a bar
//     room 0.7 0.45                 reverb size and level, 0..1 each
//     voice harp program 46 volume 96 pan -0.3 octave 4
//
//     section A
//     chords  Dm | Bb | F C | A7    one chord a bar, or several sharing it evenly
//     harp    arp 0.5 1 5 8 10      step in beats, then chord degrees that repeat over each chord
//     strings hold                  every chord held as long as it lasts
//     bass    line 1 _ 5 .          one token a beat over each bar: degree, _ holds, . rests
//     flute   notes d5:2 f5:1 e5 | a4:4    pitch:beats (the beats carry over), r rests, | checks bars
//     level   0.8                   velocity scale of this section
//     end
//
//     form A A B A                  the sections in playing order: one pass of the loop
//
// Chord degrees: 1 root, 3 third, 5 fifth, 7 seventh (the octave where the chord has none),
// 2 4 6 the ninth, fourth and sixth steps; 8 to 14 the same an octave up, 15 two octaves;
// a leading '-' an octave down. Chords: root, then m, 7, m7, maj7, dim, aug, sus2, sus4, add9,
// 6 or m6, then an optional /bass for `line`. A voice's octave places its roots (C of that
// octave and up); pitches name octaves the MIDI way (c4 = middle C = key 60).
#pragma once

#include "tools/audio/soundfont.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace audio {

struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error; // "FILE:LINE: message"
};

struct Score {
    double secondsPerPass = 0;
    RoomSettings room;
    std::vector<MidiEvent> onePass; // from 0, sorted by time
};

Score readScore(const std::filesystem::path& file);

// `passes` copies of the pass end to end, so a loop cut from the middle carries the tails over.
std::vector<MidiEvent> repeated(const Score& score, int passes);

// The length of one pass in samples.
std::size_t passFrames(const Score& score);

} // namespace audio
