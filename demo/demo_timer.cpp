/*
 * Hides a label at start; Schedule asks for Ring after the delay, and Ring shows the label and
 * writes the runtime's clock into its Text.
 */
#include "demo/demo_timer.h"

#include <cmath>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace demo {

namespace {

class DemoTimer : public engine::Component {
  public:
    double delay = 1;
    engine::Object* label = nullptr;
    void onStart() override {
        if (label) label->setActive(false);
    }
    // The name must match the operation registered below, or invoke throws. Each call queues
    // another ring, as nothing cancels an earlier one.
    void Schedule() { invoke("Ring", delay); }
    void Ring() {
        if (!label) return;
        label->setActive(true);
        // To the hundredth: the clock sums float frame times ("1.5", not "1.5000000782310963").
        if (auto* t = label->get<engine::Text>())
            t->text = "Ring at " + engine::formatNumber(std::round(runtime().time() * 100) / 100) + " s";
    }
};

} // namespace

void registerDemoTypes(engine::Registry& r) {
    r.add<DemoTimer>("DemoTimer")
        .field("delay", &DemoTimer::delay)
        .field("label", &DemoTimer::label)
        .op("Schedule", &DemoTimer::Schedule)
        .op("Ring", &DemoTimer::Ring);
}

} // namespace demo
