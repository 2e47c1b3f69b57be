#pragma once

#include <cstdint>
#include <vector>

#include <mivo/platform/water/RgbaImage.h>
#include <mivo/platform/water/WaterView.h>

namespace Mivo::platform::water {

class WaterKit;

// How the water looks.
struct WaterLook {
    Rgba body{22, 92, 190, 220};     // deep inside the water
    Rgba surface{70, 160, 235, 230}; // just below the surface
    Rgba rim{200, 235, 255, 240};    // the thin bright line at the surface
    int downsample = 3;              // pixels per cell of the density field
    float blobRadius = 2.6f;         // reach of one drop in the field, in drop radii
    // A drop that moves slower than `restSpeed` (world units per second) reaches this many
    // times as far sideways: water at rest draws with a flat top, a layer on the ground as
    // one film, while a flying drop stays round.
    float restStretch = 1.8f;
    float restSpeed = 1.0f;
    float threshold = 0.6f;          // field value at the water's surface
    float softness = 0.08f;          // half width of the anti-aliased edge, in field units
    float rimDepth = 0.12f;          // field units above the threshold the rim colour lasts
    float bodyDepth = 1.6f;          // field units above the threshold where the body colour is reached
    int blurPasses = 2;
};

// Draws the drops in play as one smooth body of water: each drop adds a smooth bump to a
// density field at reduced resolution, the field is blurred, and every pixel samples it
// (bilinearly), cuts it at the threshold with a soft edge and colours it by depth. Only the
// cells the water reaches are worked on: a cell whose corners all lie outside the water is
// skipped, one deep inside is filled with the body colour at once.
class WaterSurface {
public:
    // A part of the layer that holds water: the rows [y0, y1) from x0 to x1 (exclusive).
    struct Span {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    explicit WaterSurface(WaterLook look = {}) : m_look(look) {}
    void setLook(const WaterLook& look) { m_look = look; }
    const WaterLook& look() const { return m_look; }

    // The water alone, on a transparent layer of the view's size, for a renderer to blit.
    const RgbaImage& render(const WaterKit& kit, const WaterView& view);
    // The water laid over an image of the view's size.
    void drawOver(const WaterKit& kit, const WaterView& view, RgbaImage& target);
    // Where the last `render` drew, in bands of rows top to bottom: all a renderer needs to
    // lay over the frame (the rest of the layer is transparent).
    const std::vector<Span>& spans() const { return m_spans; }

private:
    void shade(int x0, int y0, int x1, int y1, float a, float b, float c, float d, int ds);
    Rgba colour(float v) const;

    WaterLook m_look;
    RgbaImage m_layer;
    std::vector<Span> m_spans;
    std::vector<float> m_field, m_tmp;
    std::vector<std::uint8_t> m_used;  // the cells of a band that hold water
    int m_fw = 0, m_fh = 0;
};

}  // namespace Mivo::platform::water
