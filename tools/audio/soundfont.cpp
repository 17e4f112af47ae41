/*
 * Turns timed events into a stereo buffer by driving one FluidSynth synthesiser. The constructor
 * configures it and loads the soundfont, and throws when either the synthesiser or the soundfont
 * cannot be had. Each render alternates between writing samples up to an event's time and sending
 * that event. The synthesiser outlives a render, so programs and controllers set in one still hold
 * in the next.
 */
#include "tools/audio/soundfont.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace audio {

struct SoundFontPlayer::Handles {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // The synthesiser is built on the settings, so it goes first. The null checks matter when the
    // constructor throws with only part of this filled.
    ~Handles() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

SoundFontPlayer::SoundFontPlayer(const std::filesystem::path& soundFont, RoomSettings room)
    : handles_(std::make_unique<Handles>()) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr); // the soundfont's harmless warnings
    handles_->settings = new_fluid_settings();
    if (!handles_->settings) throw std::runtime_error("FluidSynth: no settings");
    // Set before new_fluid_synth, which takes its sample rate and polyphony from these settings.
    fluid_settings_setnum(handles_->settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(handles_->settings, "synth.gain", 0.4);
    fluid_settings_setint(handles_->settings, "synth.polyphony", 512);
    fluid_settings_setint(handles_->settings, "synth.chorus.active", 0);
    fluid_settings_setint(handles_->settings, "synth.reverb.active", 1);
    fluid_settings_setnum(handles_->settings, "synth.reverb.room-size", room.size);
    fluid_settings_setnum(handles_->settings, "synth.reverb.level", room.level);
    fluid_settings_setnum(handles_->settings, "synth.reverb.damp", 0.4);
    fluid_settings_setnum(handles_->settings, "synth.reverb.width", 0.8);
    handles_->synth = new_fluid_synth(handles_->settings);
    if (!handles_->synth) throw std::runtime_error("FluidSynth: no synthesiser");
    if (fluid_synth_sfload(handles_->synth, soundFont.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error("cannot load the soundfont " + soundFont.string());
}

SoundFontPlayer::~SoundFontPlayer() = default;

Stereo SoundFontPlayer::render(std::vector<MidiEvent> events, double seconds) {
    // Stable, so a program change listed before a note at the same time still takes effect first.
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEvent& x, const MidiEvent& y) { return x.seconds < y.seconds; });
    const auto frames = static_cast<std::size_t>(std::lround(seconds * kSampleRate));
    Stereo out(frames);
    fluid_synth_t* synth = handles_->synth;
    std::size_t done = 0;
    // Fills the buffer up to sample `until`, clamped to its end; from 0 to 10000 it writes 4096,
    // 4096 and 1808 samples.
    const auto renderTo = [&](std::size_t until) {
        until = std::min(until, frames);
        while (done < until) {
            const int count = static_cast<int>(std::min<std::size_t>(until - done, 4096));
            fluid_synth_write_float(synth, count, out.left.data() + done, 0, 1, out.right.data() + done, 0,
                                    1);
            done += static_cast<std::size_t>(count);
        }
    };
    for (const MidiEvent& e : events) {
        // Negative times count as 0. Events past the end are still sent, once the buffer is full.
        renderTo(static_cast<std::size_t>(std::lround(std::max(0.0, e.seconds) * kSampleRate)));
        switch (e.kind) {
        case MidiEvent::Kind::NoteOn:
            fluid_synth_noteon(synth, e.channel, e.a, e.b);
            break;
        case MidiEvent::Kind::NoteOff:
            fluid_synth_noteoff(synth, e.channel, e.a);
            break;
        case MidiEvent::Kind::Program:
            fluid_synth_program_change(synth, e.channel, e.a);
            break;
        case MidiEvent::Kind::Control:
            fluid_synth_cc(synth, e.channel, e.a, e.b);
            break;
        }
    }
    renderTo(frames);
    // Channel -1 means all channels; held notes would otherwise sound on into the next render.
    fluid_synth_all_sounds_off(synth, -1);
    return out;
}

} // namespace audio
