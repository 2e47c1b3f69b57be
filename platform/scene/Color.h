#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>

#include <mivo/Export.h>

namespace Mivo::platform::scene {

struct MIVO_EXPORT Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    bool operator==(const Color& o) const { return std::tie(r, g, b, a) == std::tie(o.r, o.g, o.b, o.a); }
    bool operator!=(const Color& o) const { return !(*this == o); }

    // "#rrggbb" or "#rrggbbaa"; absent for anything else.
    static std::optional<Color> parse(std::string_view text);
    Color withAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    // Mixes toward `other` by t in [0, 1].
    Color mix(Color other, float t) const;
};

}  // namespace Mivo::platform::scene
