#pragma once

#include <mivo/Export.h>
#include <mivo/platform/scene/Color.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

// A filled shape in the world, at its object's position and rotation: a box
// (with rounded corners when `corner` is above zero) or a circle.
//
// Settings: "shape": "box" | "circle", "size": [w, h] (world units; a circle's
// diameter is w), "color", "corner" (world units), "order" (draw order).
class MIVO_EXPORT Shape : public Component {
public:
    enum class Kind { Box, Circle };

    void configure(ComponentSettings& settings) override;
    DrawPass drawPass() const override { return DrawPass::World; }
    float drawOrder() const override { return m_order; }
    void draw(DrawContext& context) override;

    Kind kind = Kind::Box;
    Vec2 size{1, 1};
    Color color{90, 90, 90, 255};
    float corner = 0;

private:
    float m_order = 0;
};

}  // namespace Mivo::platform::scene
