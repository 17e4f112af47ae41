/*
 * Ties each scene controller to a name, and its pointers and handlers to strings through which
 * they can be set and called. The strings are separate from the C++ names, so renaming a member
 * leaves the string as it was. onStart and onUpdate are not listed, being virtual overrides of the
 * component base.
 */
#include "core/game.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "scenes/country_picker.h"
#include "scenes/daiarogu.h"
#include "scenes/gdpr_system.h"
#include "scenes/move_end.h"
#include "scenes/move_opening.h"
#include "scenes/moves_title.h"
#include "scenes/splash_move.h"
#include "scenes/title_daiarogu.h"

namespace game {

void registerScenes(engine::Registry& r) {
    // onStart invokes "Go1" by string after 2 seconds, so the two spellings must stay equal.
    r.add<splashMove>("splashMove").op("Go1", &splashMove::Go1);

    r.add<gdprSystem>("gdprSystem")
        .field("KUNI", &gdprSystem::KUNI)
        .field("TANK", &gdprSystem::TANK)
        .field("GDAD", &gdprSystem::GDAD)
        .field("APPEND", &gdprSystem::APPEND)
        .op("Selectbutton", &gdprSystem::Selectbutton)
        .op("YesButton", &gdprSystem::YesButton)
        .op("NoButton", &gdprSystem::NoButton)
        .op("AppYes", &gdprSystem::AppYes)
        .op("AppNo", &gdprSystem::AppNo)
        .op("PrivacyPolicyPUSH", &gdprSystem::PrivacyPolicyPUSH)
        .op("Save", &gdprSystem::Save);

    // The picker hooks OnCountriesListChange to the dropdown itself when it starts, so scenes
    // must not bind it to the dropdown as well.
    r.add<Example>("Example")
        .field("Flag", &Example::Flag)
        .field("CountryName", &Example::CountryName)
        .field("CountryList", &Example::CountryList)
        .op("OnCountriesListChange", &Example::OnCountriesListChange);

    // startNewGame is private and takes a scene name, so it is reached through NewScene and
    // NewSceneWithOpening. Load only restores flags and notebook; LoadScene also clears the flags
    // first and changes the scene.
    r.add<MovesTitle>("MovesTitle")
        .field("NetworkWindow", &MovesTitle::NetworkWindow)
        .field("NowLoding1", &MovesTitle::NowLoding1)
        .op("NewScene", &MovesTitle::NewScene)
        .op("NewSceneWithOpening", &MovesTitle::NewSceneWithOpening)
        .op("LoadScene", &MovesTitle::LoadScene)
        .op("Load", &MovesTitle::Load)
        .op("PrivacyPolicyPUSH", &MovesTitle::PrivacyPolicyPUSH);

    r.add<MoveOpening>("MoveOpening")
        .field("NetworkWindow", &MoveOpening::NetworkWindow)
        .op("StartScene", &MoveOpening::StartScene);

    r.add<MoveEnd>("MoveEnd")
        .field("Cover1", &MoveEnd::Cover1)
        .field("NetworkWindow", &MoveEnd::NetworkWindow)
        .op("OnFollow", &MoveEnd::OnFollow)
        .op("OnReview", &MoveEnd::OnReview)
        .op("GamesApp", &MoveEnd::GamesApp)
        .op("OnTitle", &MoveEnd::OnTitle);

    // There is no op for opening: onUpdate does that on the back key.
    r.add<Daiarogu>("Daiarogu")
        .field("End1", &Daiarogu::End1)
        .op("PushYes", &Daiarogu::PushYes)
        .op("PushNo", &Daiarogu::PushNo);

    // Unlike the quit dialog, this one is opened by an op, TitleBotton.
    r.add<TitleDaiarogu>("TitleDaiarogu")
        .field("Title1", &TitleDaiarogu::Title1)
        .op("TitleBotton", &TitleDaiarogu::TitleBotton)
        .op("PushYesBot", &TitleDaiarogu::PushYesBot)
        .op("PushNoBot", &TitleDaiarogu::PushNoBot);
}

} // namespace game
