#pragma once
// The demo (content/demo.toml): the runtime on its own. A button's operation schedules a
// delayed call, which shows a label and writes the time it rang.

namespace engine {
class Registry;
}

namespace demo {

// Registers DemoTimer: fields delay (seconds) and label (an object with a Text), operations
// Schedule and Ring.
void registerDemoTypes(engine::Registry& r);

} // namespace demo
