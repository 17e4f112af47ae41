#pragma once
// Audio through SDL2_mixer. One-shots take any free channel of their own group (the oldest
// one is cut when all play); looping voices live on channels kept apart for them, so a
// one-shot never takes over a voice's channel and a voice id never points at a stranger. The
// first looping voice (a scene's music) streams from its file instead of being decoded whole,
// so a scene with two minutes of music starts at once.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {
class Runtime;
}

namespace backends {

class SdlAudio : public engine::AudioOut {
  public:
    // Opens the default output device; empty when there is none, and the game stays silent.
    static std::unique_ptr<SdlAudio> open(const engine::Runtime& rt);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playOneShot(const std::string& clip, float volume) override;
    int startLoop(const std::string& clip, float volume, bool loop) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;

    // What plays now: all channels, and one voice (false once it ended or was stopped).
    int playingChannels() const;
    bool voicePlaying(int voice) const;
    float voiceVolume(int voice) const; // -1 for a voice that does not play

    static constexpr int kVoiceChannels = 16;
    static constexpr int kOneShotChannels = 32;

  private:
    explicit SdlAudio(const engine::Runtime& rt);
    // The clip's samples, loaded on first use; null when no file holds it.
    Mix_Chunk* chunk(const std::string& clip);
    int channelOf(int voice) const;                      // -1 when the voice does not play
    std::string clipPath(const std::string& clip) const; // empty when no file holds it
    bool streaming(int voice) const;

    struct ChunkFree {
        void operator()(Mix_Chunk* c) const;
    };
    struct MusicFree {
        void operator()(_Mix_Music* m) const;
    };
    const engine::Runtime& rt_;
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
    std::vector<int> voiceOnChannel_; // voice id per voice channel, 0 for none
    std::unique_ptr<_Mix_Music, MusicFree> stream_;
    int streamVoice_ = 0;
    int nextVoice_ = 1;
};

} // namespace backends
