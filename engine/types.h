#pragma once
// Small value types shared by every engine module.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <version>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(Vec3, Vec3) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

// Screen-space rectangle in canvas pixels, origin top-left, y down.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    friend bool operator==(Rect, Rect) = default;
};

// The shortest text that reads back as the same floating-point number. Standard libraries
// without floating-point to_chars (the WebAssembly build's) search for it with printf.
template <class F> std::string shortestText(F v) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
#else
    char buf[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (static_cast<F>(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
#endif
}

// std::from_chars for a double, with the same fallback: the whole text must be a number.
inline bool parseDouble(std::string_view text, double& v) {
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size();
#else
    std::string copy(text);
    if (copy.empty() || copy[0] == '+' || std::isspace(static_cast<unsigned char>(copy[0]))) return false;
    char* end = nullptr;
    v = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
#endif
}

// Whole numbers print without decimals, others in their shortest exact form ("0.8", "2.5").
inline std::string formatNumber(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, end);
    }
    return shortestText(v);
}

inline std::string formatNumber(float v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15f)
        return formatNumber(static_cast<double>(v));
    return shortestText(v);
}

inline std::string formatNumber(int v) {
    return std::to_string(v);
}

// Other whole-number types (frame counts, sizes) print as they are.
template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, int> && !std::is_same_v<I, bool>) inline std::string
    formatNumber(I v) {
    return std::to_string(v);
}

} // namespace engine
