/*
 * Plays sounds by clip name along two paths: samples loaded whole into a cache and played on mixer
 * channels, and one music stream read from its file. The object is built only once the device is
 * open and the channels are divided up. One-shots are started and forgotten, while startLoop hands
 * out a voice id that stop, setVolume and the queries look up afresh on each call, first against
 * the stream, then against the voice channels.
 */
#include "backends/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/runtime.h"

namespace backends {

namespace {
constexpr int kOneShotGroup = 1;
// Channels 0 to 15 carry voices and 16 to 47 one-shots, so a voice's channel number is also its
// index in voiceOnChannel_.
constexpr int kFirstOneShot = SdlAudio::kVoiceChannels;
constexpr int kChannels = SdlAudio::kVoiceChannels + SdlAudio::kOneShotChannels;

// Clamps to 0..1 and rounds to the mixer's 0..128 scale: 0.3 gives 38.4, hence 38, which
// voiceVolume reports as about 0.297.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}
} // namespace

void SdlAudio::ChunkFree::operator()(Mix_Chunk* c) const {
    Mix_FreeChunk(c);
}

void SdlAudio::MusicFree::operator()(Mix_Music* m) const {
    Mix_FreeMusic(m);
}

std::unique_ptr<SdlAudio> SdlAudio::open(const engine::Runtime& rt) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kVoiceChannels); // "any free channel" never picks a voice's
    Mix_GroupChannels(kFirstOneShot, kChannels - 1, kOneShotGroup);
    return std::unique_ptr<SdlAudio>(new SdlAudio(rt));
}

SdlAudio::SdlAudio(const engine::Runtime& rt) : rt_(rt), voiceOnChannel_(kVoiceChannels, 0) {}

SdlAudio::~SdlAudio() {
    // Playback stops before the music and the samples are freed, since the mixer reads from them
    // while they play.
    Mix_HaltMusic();
    stream_.reset();
    Mix_HaltChannel(-1);
    chunks_.clear(); // before the device closes
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::clipPath(const std::string& clip) const {
    std::string path = rt_.assetPath("audio/" + clip + ".ogg");
    return path.empty() ? rt_.assetPath(clip) : path;
}

Mix_Chunk* SdlAudio::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second.get();
    const std::string path = clipPath(clip);
    Mix_Chunk* c = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    chunks_.emplace(clip, std::unique_ptr<Mix_Chunk, ChunkFree>(c)); // a miss is remembered too
    return c;
}

void SdlAudio::playOneShot(const std::string& clip, float volume) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    int ch = Mix_GroupAvailable(kOneShotGroup);
    if (ch < 0) {
        ch = Mix_GroupOldest(kOneShotGroup);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
    }
    Mix_Volume(ch, mixVolume(volume)); // before it starts, so the first samples are right
    Mix_PlayChannel(ch, c, 0);
}

// Returns 0 when nothing starts. A looping clip takes the stream whenever no music plays, so a
// later loop can get it once the first has stopped; other clips take the first idle voice channel.
// Both paths draw ids from one counter, so the stream and a channel don't share one.
int SdlAudio::startLoop(const std::string& clip, float volume, bool loop) {
    if (loop && !Mix_PlayingMusic()) {
        const std::string path = clipPath(clip);
        stream_.reset(path.empty() ? nullptr : Mix_LoadMUS(path.c_str()));
        if (!stream_) return 0;
        Mix_VolumeMusic(mixVolume(volume));
        if (Mix_PlayMusic(stream_.get(), -1) < 0) return 0;
        streamVoice_ = nextVoice_;
        return nextVoice_++;
    }
    Mix_Chunk* c = chunk(clip);
    if (!c) return 0;
    for (int ch = 0; ch < kVoiceChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        Mix_Volume(ch, mixVolume(volume));
        if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) return 0;
        voiceOnChannel_[static_cast<std::size_t>(ch)] = nextVoice_;
        return nextVoice_++;
    }
    return 0; // every voice channel is taken
}

// A clip that ends by itself leaves its id in the table, so a match counts only while the channel
// still plays. The old id is overwritten when startLoop reuses the channel.
int SdlAudio::channelOf(int voice) const {
    if (voice <= 0) return -1;
    for (int ch = 0; ch < kVoiceChannels; ++ch)
        if (voiceOnChannel_[static_cast<std::size_t>(ch)] == voice) return Mix_Playing(ch) ? ch : -1;
    return -1;
}

bool SdlAudio::streaming(int voice) const {
    return voice > 0 && voice == streamVoice_ && Mix_PlayingMusic();
}

void SdlAudio::stop(int voice) {
    if (streaming(voice)) {
        Mix_HaltMusic();
        streamVoice_ = 0;
        return;
    }
    int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    voiceOnChannel_[static_cast<std::size_t>(ch)] = 0;
}

void SdlAudio::setVolume(int voice, float volume) {
    if (streaming(voice))
        Mix_VolumeMusic(mixVolume(volume));
    else if (int ch = channelOf(voice); ch >= 0)
        Mix_Volume(ch, mixVolume(volume));
}

int SdlAudio::playingChannels() const {
    return Mix_Playing(-1) + (Mix_PlayingMusic() ? 1 : 0);
}

bool SdlAudio::voicePlaying(int voice) const {
    return streaming(voice) || channelOf(voice) >= 0;
}

float SdlAudio::voiceVolume(int voice) const {
    if (streaming(voice)) return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
    int ch = channelOf(voice);
    return ch < 0 ? -1.f : static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
}

} // namespace backends
