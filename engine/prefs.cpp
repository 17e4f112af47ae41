/*
 * Keeps named integers in memory and converts them to and from the text of a preference file.
 * attach() takes over a file and replaces the values in memory with its contents, so it belongs
 * before the first set(); set() changes memory only, and commit() writes the whole set. An
 * unusable file is either moved aside, after which saving goes on, or left in place with file_
 * dropped, so that no commit() can write over it.
 */
#include "engine/prefs.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace engine {

// File format: a first line "escape-prefs 1", then one "key value" line per entry.
namespace {
constexpr const char* kHeader = "escape-prefs 1";
}

// parse() cuts a line at its first space, so a key "a b" with value 3 would read back as key "a"
// with "b 3" for its number and spoil the file. Bytes from 0x80 up pass, so UTF-8 keys work.
void PreferenceStore::set(const std::string& key, int value) {
    bool storable = !key.empty();
    for (unsigned char c : key)
        storable = storable && c > 0x20 && c != 0x7f;
    if (!storable) throw std::invalid_argument("preference key '" + key + "' cannot be stored");
    values_[key] = value;
}

std::string PreferenceStore::serialize(const std::map<std::string, int>& values) {
    std::string out = std::string(kHeader) + "\n";
    for (auto& [k, v] : values)
        out += k + " " + std::to_string(v) + "\n";
    return out;
}

std::optional<std::map<std::string, int>> PreferenceStore::parse(const std::string& text, int* badLine) {
    std::map<std::string, int> out;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto bad = [&]() -> std::optional<std::map<std::string, int>> {
        if (badLine) *badLine = n;
        return std::nullopt;
    };
    bool sawHeader = false;
    // getline() returns a last line with or without its newline. A file cut from "coins 120" to
    // "coins 12" would parse as a wrong value, so the ending is checked separately.
    bool lastHadNewline = text.empty() || text.back() == '\n';
    while (std::getline(in, line)) {
        ++n;
        if (!sawHeader) {
            if (line != kHeader) return bad();
            sawHeader = true;
            continue;
        }
        auto sp = line.find(' ');
        if (sp == std::string::npos || sp == 0) return bad();
        std::string key = line.substr(0, sp);
        const char* b = line.data() + sp + 1;
        const char* e = line.data() + line.size();
        int v = 0;
        auto [end, ec] = std::from_chars(b, e, v);
        // from_chars() stops at the first character that does not fit, so "12x" leaves end short
        // of e, and a number too large for int sets ec.
        if (ec != std::errc() || end != e || b == e) return bad();
        out[key] = v;
    }
    if (!sawHeader || !lastHadNewline) return bad(); // a cut-off file is not a valid one
    return out;
}

std::optional<std::string> PreferenceStore::attach(std::unique_ptr<PrefsFile> file) {
    file_ = std::move(file);
    values_.clear();
    savingOff_ = false;
    offReason_.clear();
    std::optional<std::string> text;
    std::string why;
    // Callers build the message from file_->describe() before the call, so dropping file_ in here
    // is fine.
    auto leaveAlone = [&](const std::string& message) {
        offReason_ = "saving is off: " + message;
        file_.reset();
        savingOff_ = true;
        return message + "; saving is off for this run";
    };
    // Refused is itself a std::exception, so its handler must come first; otherwise a file to be
    // left alone would go on to moveAside().
    try {
        text = file_->read();
    } catch (const PrefsFile::Refused& e) {
        return leaveAlone("preferences " + file_->describe() + " cannot be read (" + e.what() +
                          "); left as it is");
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!text && why.empty()) return std::nullopt; // nothing saved yet
    if (text) {
        int line = 0;
        if (auto parsed = parse(*text, &line)) {
            values_ = std::move(*parsed);
            return std::nullopt;
        }
        why = "malformed at line " + std::to_string(line);
    }
    std::string aside;
    try {
        aside = file_->moveAside();
    } catch (const std::exception& e) {
        // Could not move it: keep it untouched and write nothing over it this run.
        return leaveAlone("preferences " + file_->describe() + " unreadable (" + why +
                          ") and could not be moved aside (" + e.what() + ")");
    }
    return "preferences " + file_->describe() + " unreadable (" + why + "); kept as " + aside +
           "; starting with nothing saved";
}

bool PreferenceStore::commit() {
    // A store that was never given a file succeeds without writing; one whose file was left alone
    // fails with the stored reason.
    if (file_)
        lastError_ = file_->replace(serialize(values_)).error;
    else
        lastError_ = savingOff_ ? offReason_ : std::string();
    if (trace_) trace_->line(lastError_.empty() ? "save" : "save failed");
    return lastError_.empty();
}

} // namespace engine
