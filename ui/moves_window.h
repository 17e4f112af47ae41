#pragma once
// The room's windows: story and how-to-play (which greet a new game), menu with the save
// button, social and hint windows with their links, and the room's no-connection overlay.
// Each window slides to (0, 0, 0) to open and back to its own off-screen x to close.

#include "engine/component.h"

namespace engine {
class Object;
}

namespace game {

class MovesWindow : public engine::Component {
  public:
    engine::Object* storywindow = nullptr;
    engine::Object* seikou = nullptr;     // the save notice
    engine::Object* saveFailed = nullptr; // shown instead when the save could not be written
    engine::Object* Howto = nullptr;
    engine::Object* Menuwindow = nullptr;
    engine::Object* NetworkWindow = nullptr;
    engine::Object* SNSwindow = nullptr;
    engine::Object* HINTwindow = nullptr;

    void onStart() override;
    void onUpdate() override;

    void CloseStory();
    void OpenHowtoplay();
    void CloseHowtoplay();
    void MenuOpen();
    void MenuClose();
    void SNSOpen();
    void SNSClose();
    void HINTOpen();
    void HINTClose();
    void Save();
    void OnBBSgoto();
    void FollowTwitter();
    void FollowFacebook();
    void HintYoutube();
    void GamesApp();

  private:
    void slide(engine::Object* window, float x, float seconds);
    void hideNotice();
};

} // namespace game
