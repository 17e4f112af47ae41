/*
 * Plays an object's music through the runtime's audio backend. The state is voice_: 0 is stopped,
 * a positive number is the backend's voice, and -1 is playing without one.
 */
#include "engine/audio.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

void AudioSource::onStart() {
    if (playOnStart) play();
}

void AudioSource::play() {
    runtime().trace().line("music", "play", object().name());
    if (voice_) runtime().audio().stop(voice_);
    voice_ = runtime().audio().startLoop(clip, volume, loop);
    // The default startLoop returns 0, which isPlaying would read as stopped.
    if (!voice_) voice_ = -1; // silent backends still count the source as playing
}

void AudioSource::stop() {
    runtime().trace().line("music", "stop", object().name());
    if (voice_ > 0) runtime().audio().stop(voice_);
    voice_ = 0;
}

void AudioSource::playOneShot(const std::string& oneShot) {
    runtime().audio().playOneShot(oneShot, volume);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (voice_ > 0) runtime().audio().setVolume(voice_, v);
}

// Ends the voice without tracing a stop.
AudioSource::~AudioSource() {
    if (voice_ > 0) runtime().audio().stop(voice_);
}

} // namespace engine
