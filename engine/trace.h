#pragma once
// The event trace: one line per observable event, in the order events happen. The headless
// driver prints it; tests read it. Nothing is formatted while no sink is attached.

#include <functional>
#include <string>
#include <string_view>

#include "engine/types.h"

namespace engine {

class Trace {
  public:
    using Sink = std::function<void(std::string_view)>;

    void attach(Sink sink) { sink_ = std::move(sink); }
    bool enabled() const { return static_cast<bool>(sink_); }

    // Writes the parts separated by single spaces; numbers use formatNumber.
    template <class... Parts> void line(const Parts&... parts) {
        if (!sink_) return;
        std::string text;
        (append(text, parts), ...);
        sink_(text);
    }

  private:
    static void sep(std::string& t) {
        if (!t.empty()) t += ' ';
    }
    static void append(std::string& t, std::string_view s) {
        sep(t);
        t += s;
    }
    static void append(std::string& t, const char* s) { append(t, std::string_view(s)); }
    static void append(std::string& t, const std::string& s) { append(t, std::string_view(s)); }
    template <class N> static void append(std::string& t, N n) requires std::is_arithmetic_v<N> {
        sep(t);
        t += formatNumber(n);
    }

    Sink sink_;
};

} // namespace engine
