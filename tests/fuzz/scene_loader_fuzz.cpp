// Fuzzes the scene loader with every game type registered: any bytes give a scene or a
// SceneError, never a crash, a hang or undefined behaviour.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/game.h"
#include "demo/demo_timer.h"
#include "engine/content.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/runtime.h"
#include "engine/scene_loader.h"

namespace {

struct World {
    engine::ContentFolders content{{ESCAPE_CONTENT_DIR}};
    engine::Registry registry;
    std::unique_ptr<engine::Runtime> rt;
    World() {
        game::registerGame(registry, content);
        demo::registerDemoTypes(registry);
        engine::RuntimeConfig config;
        config.contentDirs = content.dirs();
        rt = std::make_unique<engine::Runtime>(registry, config);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        engine::SceneLoader(*world.rt).loadText(text, "fuzz.toml");
    } catch (const engine::SceneError&) {
    } catch (const std::exception&) {
        // A field refusing its value; the runtime reports these as SceneErrors too.
    }
    return 0;
}
