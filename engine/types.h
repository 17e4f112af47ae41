#pragma once
// Small value types shared by every engine module.

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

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
};

// Whole numbers print without decimals, others in their shortest exact form ("0.8", "2.5").
inline std::string formatNumber(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, end);
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

inline std::string formatNumber(float v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15f)
        return formatNumber(static_cast<double>(v));
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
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
