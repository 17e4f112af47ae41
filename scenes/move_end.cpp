/*
 * Runs an ending scene. The start schedules Cover1's removal and notes the scene's own name as an
 * ending seen, so one class serves several endings; updates check the connection, and the buttons
 * open links or fade to the title.
 */
#include "scenes/move_end.h"

#include "core/endings_seen.h"
#include "core/fade_manager.h"
#include "core/settings.h"
#include "engine/runtime.h"
#include "ui/connectivity.h"

namespace game {

void MoveEnd::onStart() {
    runtime().destroy(engine::require(Cover1, runtime(), ""), 6);
    noteEndingSeen(runtime(), runtime().sceneName());
}

void MoveEnd::onUpdate() {
    checkConnectivity(runtime(), NetworkWindow);
}

void MoveEnd::OnFollow() {
    runtime().device().openUrl(settings::TwitterAccountUrl);
}

void MoveEnd::OnReview() {
    runtime().device().openUrl(settings::AppStorePageUrl);
}

void MoveEnd::GamesApp() {
    runtime().device().openUrl(settings::DeveloperStorePageUrl);
}

void MoveEnd::OnTitle() {
    fadeTo(runtime(), "title", 3);
}

} // namespace game
