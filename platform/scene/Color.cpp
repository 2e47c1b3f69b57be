/*
 * Turns hex text into a Color and blends two colours channel by channel.
 */
#include <mivo/platform/scene/Color.h>

#include <algorithm>

namespace Mivo::platform::scene {
namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
std::uint8_t channel(float a, float b, float t) {
    // Adding 0.5 before the truncating cast rounds to the nearest value: from 0 to 255 at t 0.5
    // gives 128.
    return static_cast<std::uint8_t>(std::clamp(a + (b - a) * t + 0.5f, 0.0f, 255.0f));
}
}  // namespace

std::optional<Color> Color::parse(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    std::uint8_t v[4] = {0, 0, 0, 255};
    // Each pass reads the digits at i + 1 and i + 2 into v[i / 2]: "#ff8000" gives 255, 128, 0,
    // and v[3] keeps its 255, opaque.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigit(text[i + 1]);
        const int lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        v[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{v[0], v[1], v[2], v[3]};
}

Color Color::mix(Color other, float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return {channel(r, other.r, t), channel(g, other.g, t), channel(b, other.b, t), channel(a, other.a, t)};
}

}  // namespace Mivo::platform::scene
