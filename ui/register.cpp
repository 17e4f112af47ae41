/*
 * Tells the engine's registry about the user interface components: a name for each type and for
 * the fields and methods it exposes. Each add() starts a chain of calls that describes one type.
 * The names are strings separate from the member pointers, so renaming a C++ member does not
 * change the registered name.
 */
#include "core/game.h"
#include "engine/registry.h"
#include "ui/hint_box.h"
#include "ui/hotspot_switch.h"
#include "ui/load_icon.h"
#include "ui/moves_window.h"
#include "ui/now_network.h"
#include "ui/nowload.h"
#include "ui/sys_info.h"
#include "ui/text_localizer.h"

namespace game {

void registerUi(engine::Registry& r) {
    r.add<MovesWindow>("MovesWindow")
        .field("storywindow", &MovesWindow::storywindow)
        .field("seikou", &MovesWindow::seikou)
        .field("saveFailed", &MovesWindow::saveFailed)
        .field("Howto", &MovesWindow::Howto)
        .field("Menuwindow", &MovesWindow::Menuwindow)
        .field("NetworkWindow", &MovesWindow::NetworkWindow)
        .field("SNSwindow", &MovesWindow::SNSwindow)
        .field("HINTwindow", &MovesWindow::HINTwindow)
        .op("CloseStory", &MovesWindow::CloseStory)
        .op("OpenHowtoplay", &MovesWindow::OpenHowtoplay)
        .op("CloseHowtoplay", &MovesWindow::CloseHowtoplay)
        .op("MenuOpen", &MovesWindow::MenuOpen)
        .op("MenuClose", &MovesWindow::MenuClose)
        .op("SNSOpen", &MovesWindow::SNSOpen)
        .op("SNSClose", &MovesWindow::SNSClose)
        .op("HINTOpen", &MovesWindow::HINTOpen)
        .op("HINTClose", &MovesWindow::HINTClose)
        .op("Save", &MovesWindow::Save)
        .op("OnBBSgoto", &MovesWindow::OnBBSgoto)
        .op("FollowTwitter", &MovesWindow::FollowTwitter)
        .op("FollowFacebook", &MovesWindow::FollowFacebook)
        .op("HintYoutube", &MovesWindow::HintYoutube)
        .op("GamesApp", &MovesWindow::GamesApp);

    // book_, shown_ and tier_ are left out: they are private state that onStart() and ShowHint()
    // manage.
    r.add<HintBox>("HintBox").field("hintFile", &HintBox::hintFile).op("ShowHint", &HintBox::ShowHint);

    r.add<HotspotSwitch>("HotspotSwitch")
        .field("Check", &HotspotSwitch::Check)
        .op("Toggle", &HotspotSwitch::Toggle);

    // NowNetwork, load_icon and nowload are marked animated(). MovesWindow overrides onUpdate()
    // too but is not marked, so having an update does not imply the mark.
    r.add<NowNetwork>("NowNetwork")
        .animated()
        .field("nextTime", &NowNetwork::nextTime)
        .field("interval", &NowNetwork::interval);
    // onStart() sets these fields to 0 and 80, so values given before it do not last.
    r.add<load_icon>("load_icon")
        .animated()
        .field("rotateAngle", &load_icon::rotateAngle)
        .field("rotateSpeed", &load_icon::rotateSpeed);
    // onStart() also replaces loadingImg, but Del_time keeps the value it was given.
    r.add<nowload>("nowload")
        .animated()
        .field("loadingImg", &nowload::loadingImg)
        .field("Del_time", &nowload::Del_time)
        .field("time", &nowload::time);

    // No op() here, since all the work happens in onStart(); the same goes for SysInfo.
    r.add<TextLocalizer>("TextLocalizer")
        .field("JapaneseText", &TextLocalizer::JapaneseText)
        .field("JapaneseFontSize", &TextLocalizer::JapaneseFontSize)
        .field("koreanText", &TextLocalizer::koreanText)
        .field("koreanFontSize", &TextLocalizer::koreanFontSize)
        .field("ChineseText", &TextLocalizer::ChineseText)
        .field("ChineseFontSize", &TextLocalizer::ChineseFontSize);
    r.add<SysInfo>("SysInfo");
}

} // namespace game
