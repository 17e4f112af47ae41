/*
 * Opens the back-to-title dialog by moving Title1 to the origin and closes it by parking it at x
 * 6500; Yes starts the fade, then hides both banners.
 */
#include "scenes/title_daiarogu.h"

#include "ads/banners.h"
#include "core/fade_manager.h"
#include "engine/runtime.h"

namespace game {

void TitleDaiarogu::TitleBotton() {
    runtime().tween(engine::require(Title1, runtime(), ""), {0, 0, 0}, 0);
}

void TitleDaiarogu::PushYesBot() {
    fadeTo(runtime(), "title", 2);
    hideBothBanners(runtime());
}

void TitleDaiarogu::PushNoBot() {
    runtime().tween(engine::require(Title1, runtime(), ""), {6500, 0, 0}, 0);
}

} // namespace game
