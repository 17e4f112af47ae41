/*
 * Converts between float colours and a texture's rows of three-byte pixels. Points outside the
 * texture are ignored on writing and read as opaque black; alpha is not stored.
 */
#include "engine/gui.h"

#include <algorithm>

namespace engine {

namespace {
std::uint8_t toByte(float v) {
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5, then 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
} // namespace

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    auto i = static_cast<std::size_t>(y * w_ + x) * 3;
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 1};
    auto i = static_cast<std::size_t>(y * w_ + x) * 3;
    return {pixels_[i] / 255.f, pixels_[i + 1] / 255.f, pixels_[i + 2] / 255.f, 1};
}

} // namespace engine
