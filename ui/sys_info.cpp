/*
 * Searches the device's model string for either of two names, so a longer string containing one
 * also matches.
 */
#include "ui/sys_info.h"

#include "engine/runtime.h"

namespace game {

void SysInfo::onStart() {
    const std::string& model = runtime().device().model;
    if (model.find("Google Pixel 3 XL") != std::string::npos ||
        model.find("Sharp AQUOS R2") != std::string::npos)
        runtime().device().fullscreenOff();
}

} // namespace game
