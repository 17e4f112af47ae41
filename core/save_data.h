#pragma once
// The saved form: "flag000".."flag255" and "gd000", "gd001" in the preference store, 1 for
// set and 0 for clear; any non-zero value loads as set, a missing key as clear.

#include <string>

namespace engine {
class Runtime;
}

namespace game {

std::string flagKey(int n);    // "flag007"
std::string consentKey(int n); // "gd001"

// Writes all 256 game flags, then commits them to the file as one durable step. False when the
// commit failed, which is logged with its reason.
bool saveGameFlags(engine::Runtime& rt);
// Overwrites every game flag from the store.
void loadGameFlags(engine::Runtime& rt);
bool saveConsent(engine::Runtime& rt);
void loadConsent(engine::Runtime& rt);

} // namespace game
