#pragma once
// Preference store of integers. Writes collect in memory; commit() hands the whole set to the
// backend file, which replaces its contents atomically and durably.

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Byte storage behind the store, provided by a backend.
class PrefsFile {
  public:
    virtual ~PrefsFile() = default;
    virtual std::string describe() const = 0;
    // nullopt when the file does not exist; throws std::runtime_error when it cannot be read.
    virtual std::optional<std::string> read() = 0;
    // All or nothing: afterwards the file holds the old contents or the new ones whole.
    virtual bool replace(const std::string& contents) = 0;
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
    // False when the write failed, or when saving is off because an unreadable file could not
    // be moved aside.
    bool commit();

    static std::string serialize(const std::map<std::string, int>& values);
    // nullopt and the 1-based line of the first bad line when the text is malformed.
    static std::optional<std::map<std::string, int>> parse(const std::string& text, int* badLine = nullptr);

  private:
    std::map<std::string, int> values_;
    std::unique_ptr<PrefsFile> file_;
    bool savingOff_ = false;
};

} // namespace engine
