/*
 * Passes the game's requests on to optional backend callbacks, tracing each accepted one first, so
 * the trace reads the same without a backend. Quitting only sets a flag, which quitRequested()
 * reports.
 */
#include "engine/device.h"

namespace engine {

bool isOpenableUrl(const std::string& address) {
    auto starts = [&](const char* p) { return address.rfind(p, 0) == 0; };
    if (!starts("https://") && !starts("http://")) return false;
    // As unsigned char, UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false; // no spaces or control characters
    return true;
}

void Device::openUrl(const std::string& address) {
    if (!isOpenableUrl(address)) {
        if (logger) logger("refused to open '" + address + "': only http and https addresses are opened");
        return;
    }
    trace_.line("url", address);
    if (urlOpener) urlOpener(address);
}

void Device::quit() {
    trace_.line("quit");
    quit_ = true;
}

void Device::fullscreenOff() {
    trace_.line("fullscreen", "off");
    if (fullscreenSwitch) fullscreenSwitch();
}

} // namespace engine
