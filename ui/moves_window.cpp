/*
 * Opens and closes a room's windows by tweening them between x 0 and an off-screen x, and saves
 * the game. Closing a greeting window sets its flag, and onStart() reads those flags to decide
 * which greetings to bring in. The menu, social and hint windows also clear the save notices as
 * they close, so an old result is not waiting on reopening. Each update passes the no-connection
 * overlay to the connectivity check.
 */
#include "ui/moves_window.h"

#include "audio/audio_manager.h"
#include "core/flag_store.h"
#include "core/notebook_pages.h"
#include "core/save_data.h"
#include "core/settings.h"
#include "ui/connectivity.h"

namespace game {

namespace {

// Flags set once the player has closed the greeting windows; they travel with the save.
constexpr int kStoryClosed = 147;
constexpr int kHowtoClosed = 148;

constexpr int kWindowSound = 8;
constexpr int kSaveSound = 0;
constexpr float kSlideSeconds = 0.8f;

// Closed positions, each window off screen on its own side.
constexpr float kStoryClosedX = -7500;
constexpr float kHowtoClosedX = -3000;
constexpr float kMenuClosedX = 3000;
constexpr float kSnsClosedX = -6500;
constexpr float kHintClosedX = -9000;

} // namespace

void MovesWindow::slide(engine::Object* window, float x, float seconds) {
    runtime().tween(engine::require(window, runtime(), ""), {x, 0, 0}, seconds);
}

// seikou has to be set from the start, while saveFailed may stay null until a save fails, when
// Save() requires it.
void MovesWindow::hideNotice() {
    engine::require(seikou, runtime(), "").setActive(false);
    if (saveFailed) saveFailed->setActive(false);
}

void MovesWindow::onStart() {
    engine::require(NetworkWindow, runtime(), "").setActive(false);
    hideNotice();
    // Zero seconds puts a greeting in place without a visible slide. With flag 148 set and 147
    // clear, only the story window is brought in.
    if (!flag(runtime(), kHowtoClosed)) slide(Howto, 0, 0);
    if (!flag(runtime(), kStoryClosed)) slide(storywindow, 0, 0);
}

void MovesWindow::onUpdate() {
    checkConnectivity(runtime(), NetworkWindow);
}

void MovesWindow::CloseStory() {
    setFlag(runtime(), kStoryClosed, true);
    playSE(runtime(), kWindowSound);
    // The story leaves at once, unlike the other windows, which take kSlideSeconds.
    slide(storywindow, kStoryClosedX, 0);
}

void MovesWindow::OpenHowtoplay() {
    playSE(runtime(), kWindowSound);
    slide(Howto, 0, kSlideSeconds);
}

void MovesWindow::CloseHowtoplay() {
    // OpenHowtoplay() does not clear this flag, so opening the window again later does not turn it
    // back into a greeting.
    setFlag(runtime(), kHowtoClosed, true);
    playSE(runtime(), kWindowSound);
    slide(Howto, kHowtoClosedX, kSlideSeconds);
}

void MovesWindow::MenuOpen() {
    playSE(runtime(), kWindowSound);
    slide(Menuwindow, 0, kSlideSeconds);
}

void MovesWindow::MenuClose() {
    playSE(runtime(), kWindowSound);
    hideNotice();
    slide(Menuwindow, kMenuClosedX, kSlideSeconds);
}

void MovesWindow::SNSOpen() {
    playSE(runtime(), kWindowSound);
    slide(SNSwindow, 0, kSlideSeconds);
}

void MovesWindow::SNSClose() {
    playSE(runtime(), kWindowSound);
    hideNotice();
    slide(SNSwindow, kSnsClosedX, kSlideSeconds);
}

void MovesWindow::HINTOpen() {
    playSE(runtime(), kWindowSound);
    slide(HINTwindow, 0, kSlideSeconds);
}

void MovesWindow::HINTClose() {
    playSE(runtime(), kWindowSound);
    hideNotice();
    slide(HINTwindow, kHintClosedX, kSlideSeconds);
}

// Only a save that reached the file is called saved; a failed one says so instead.
void MovesWindow::Save() {
    // Has to come before saveGameFlags(), which does the commit, or this save would miss the
    // notebook.
    keepNotebook(runtime()); // committed with the flags
    if (!saveGameFlags(runtime())) {
        // Hides the notice of an earlier successful save, so the two results do not show together.
        // The early return also skips the save sound.
        engine::require(seikou, runtime(), "").setActive(false);
        engine::require(saveFailed, runtime(), "").setActive(true);
        return;
    }
    playSE(runtime(), kSaveSound);
    if (saveFailed) saveFailed->setActive(false);
    engine::require(seikou, runtime(), "").setActive(true);
}

void MovesWindow::OnBBSgoto() {
    runtime().device().openUrl(settings::HintForumUrl);
}

void MovesWindow::FollowTwitter() {
    runtime().device().openUrl(settings::TwitterAccountUrl);
}

void MovesWindow::FollowFacebook() {
    runtime().device().openUrl(settings::FacebookPageUrl);
}

void MovesWindow::HintYoutube() {
    runtime().device().openUrl(settings::HintVideoUrl);
}

void MovesWindow::GamesApp() {
    runtime().device().openUrl(settings::DeveloperStorePageUrl);
}

} // namespace game
