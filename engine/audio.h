#pragma once
// Audio: clips by name, sources as components. A backend plays them; the headless one is
// silent. Clip names resolve to files under the asset folders ("se04" -> audio/se04.ogg).

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class AudioOut {
  public:
    virtual ~AudioOut() = default;
    // One-shot plays overlap: none stops an earlier one.
    virtual void playOneShot(const std::string& /*clip*/, float /*volume*/) {}
    // Returns a voice id for stop and volume changes.
    virtual int startLoop(const std::string& /*clip*/, float /*volume*/, bool /*loop*/) { return 0; }
    virtual void stop(int /*voice*/) {}
    virtual void setVolume(int /*voice*/, float /*volume*/) {}
};

// A sound source on an object: one music clip played looping (or once), and one-shots.
class AudioSource : public Component {
  public:
    std::string clip;
    bool loop = true;
    float volume = 1;
    bool playOnStart = false;

    void onStart() override;
    void play(); // traces "music play OBJECT"
    void stop(); // traces "music stop OBJECT"
    void playOneShot(const std::string& oneShot);
    bool isPlaying() const { return voice_ != 0; }
    float getVolume() const { return volume; }
    void setVolume(float v);
    ~AudioSource() override;

  private:
    int voice_ = 0;
};

} // namespace engine
