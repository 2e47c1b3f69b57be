#pragma once

#include <vector>

#include "platform/water/RgbaImage.h"
#include "platform/water/WaterView.h"

namespace platform::water {

class WaterKit;

// How the water looks.
struct WaterLook {
    Rgba body{22, 92, 190, 220};     // deep inside the water
    Rgba surface{70, 160, 235, 230}; // just below the surface
    Rgba rim{200, 235, 255, 240};    // the thin bright line at the surface
    int downsample = 3;              // pixels per cell of the density field
    float blobRadius = 2.4f;         // reach of one drop in the field, in drop radii
    float threshold = 0.6f;          // field value at the water's surface
    float softness = 0.08f;          // half width of the anti-aliased edge, in field units
    float rimDepth = 0.12f;          // field units above the threshold the rim colour lasts
    float bodyDepth = 1.6f;          // field units above the threshold where the body colour is reached
    int blurPasses = 1;
};

// Draws the drops in play as one smooth body of water: each drop adds a smooth bump to a
// density field at reduced resolution, the field is blurred, and every pixel samples it
// (bilinearly), cuts it at the threshold with a soft edge and colours it by depth.
class WaterSurface {
public:
    explicit WaterSurface(WaterLook look = {}) : m_look(look) {}
    void setLook(const WaterLook& look) { m_look = look; }
    const WaterLook& look() const { return m_look; }

    // The water alone, on a transparent layer of the view's size, for a renderer to blit.
    const RgbaImage& render(const WaterKit& kit, const WaterView& view);
    // The water laid over an image of the view's size.
    void drawOver(const WaterKit& kit, const WaterView& view, RgbaImage& target);

private:
    float sample(float fx, float fy) const;

    WaterLook m_look;
    RgbaImage m_layer;
    std::vector<float> m_field, m_tmp;
    int m_fw = 0, m_fh = 0;
};

}  // namespace platform::water
