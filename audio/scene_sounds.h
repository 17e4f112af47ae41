#pragma once
// Sounds the scene drives itself from controls and animation events: a second music source
// (SEmizu), and a chosen effect number (Se_go, Se_go2; the two differ only in the name of
// their operation).

#include "engine/audio.h"
#include "engine/component.h"

namespace game {

class SEmizu : public engine::Component {
  public:
    engine::AudioSource* Taki_BGM = nullptr;
    void BgmPlay();
    void BgmStop();
};

class Se_go : public engine::Component {
  public:
    int noSE = 0;
    void Sego();
};

class Se_go2 : public engine::Component {
  public:
    int noSE = 0;
    void Sego2();
};

} // namespace game
