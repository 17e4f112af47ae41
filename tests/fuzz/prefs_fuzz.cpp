// Fuzzes the preference reader. The input is read as a preference file: it is refused or read,
// and what is read writes back to the same text. Then the input's bytes become flags, which a
// save and a fresh read give back whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/prefs.h"

namespace {

// The backend file, in memory.
struct MemoryFile : engine::PrefsFile {
    std::shared_ptr<std::optional<std::string>> bytes = std::make_shared<std::optional<std::string>>();
    std::string describe() const override { return "memory"; }
    std::optional<std::string> read() override { return *bytes; }
    engine::PrefsFile::Written replace(const std::string& contents) override {
        *bytes = contents;
        return {};
    }
    std::string moveAside() override {
        bytes->reset();
        return "aside";
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (auto read = engine::PreferenceStore::parse(input)) {
        auto again = engine::PreferenceStore::parse(engine::PreferenceStore::serialize(*read));
        if (!again || *again != *read) std::abort();
    }

    // Flags from the input: a key byte and a value byte each, as the game writes flag001..flag255.
    auto file = std::make_unique<MemoryFile>();
    auto bytes = file->bytes;
    engine::PreferenceStore saved;
    saved.attach(std::move(file));
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        std::string key = "flag" + std::to_string(data[i]);
        saved.set(key, static_cast<int>(static_cast<std::int8_t>(data[i + 1])));
    }
    if (!saved.commit()) std::abort();
    auto reread = std::make_unique<MemoryFile>();
    reread->bytes = bytes;
    engine::PreferenceStore restarted;
    if (restarted.attach(std::move(reread))) std::abort(); // a file the game wrote reads without error
    if (restarted.values() != saved.values()) std::abort();
    return 0;
}
