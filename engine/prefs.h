#pragma once
// Preference store of integers. Writes collect in memory; commit() hands the whole set to the
// backend file, which replaces its contents atomically and durably.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/trace.h"

namespace engine {

// Byte storage behind the store, provided by a backend.
class PrefsFile {
  public:
    // A file the store must leave where it is and never write over: one it may not read, or
    // that is not a preference file at all (a folder, a device, something far too large).
    class Refused : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    // The outcome of a write: an empty error is success.
    struct Written {
        std::string error;
        bool ok() const { return error.empty(); }
    };

    virtual ~PrefsFile() = default;
    virtual std::string describe() const = 0;
    // nullopt when the file does not exist; throws Refused (see above), or another
    // std::exception when the file is there but cannot be read.
    virtual std::optional<std::string> read() = 0;
    // All or nothing: afterwards the file holds the old contents or the new ones whole.
    virtual Written replace(const std::string& contents) = 0;
    // Keeps an unreadable file under another name and returns that name.
    virtual std::string moveAside() = 0;
};

class PreferenceStore {
  public:
    int get(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    // Throws std::invalid_argument for a key the file cannot hold (empty, or with spaces or
    // control characters), which would make the whole file unreadable at the next start.
    void set(const std::string& key, int value);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    const std::map<std::string, int>& values() const { return values_; }

    // Reads the file; a file that cannot be read or parsed is moved aside and the store
    // starts empty. Returns the one error line to log, if any.
    std::optional<std::string> attach(std::unique_ptr<PrefsFile> file);
    // Writes every value through the file; without a file the store lives in memory only.
    // False when the write failed, or when saving is off because the file had to be left alone;
    // lastError() then says why. Traces "save" or "save failed".
    bool commit();
    const std::string& lastError() const { return lastError_; }
    // Where commit() traces; the runtime hands over its own.
    void setTrace(Trace* trace) { trace_ = trace; }

    static std::string serialize(const std::map<std::string, int>& values);
    // nullopt and the 1-based line of the first bad line when the text is malformed.
    static std::optional<std::map<std::string, int>> parse(const std::string& text, int* badLine = nullptr);

  private:
    std::map<std::string, int> values_;
    std::unique_ptr<PrefsFile> file_;
    bool savingOff_ = false;
    std::string offReason_; // why saving is off
    std::string lastError_;
    Trace* trace_ = nullptr;
};

} // namespace engine
