// Plays timed MIDI-style events through FluidSynth and a General MIDI soundfont, into a buffer.
#pragma once

#include "tools/audio/dsp.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace audio {

struct MidiEvent {
    enum class Kind { NoteOn, NoteOff, Program, Control };
    double seconds = 0;
    Kind kind = Kind::NoteOn;
    int channel = 0;
    int a = 0; // key, program or controller
    int b = 0; // velocity or controller value
};

struct RoomSettings {
    double size = 0.6;  // FluidSynth's reverb room size, 0..1
    double level = 0.5; // reverb output level, 0..1
};

class SoundFontPlayer {
  public:
    SoundFontPlayer(const std::filesystem::path& soundFont, RoomSettings room);
    ~SoundFontPlayer();
    SoundFontPlayer(const SoundFontPlayer&) = delete;
    SoundFontPlayer& operator=(const SoundFontPlayer&) = delete;

    // Renders `seconds` of sound; events may come in any order (stable for equal times).
    Stereo render(std::vector<MidiEvent> events, double seconds);

  private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

} // namespace audio
