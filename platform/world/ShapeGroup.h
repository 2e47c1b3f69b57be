#pragma once

#include <vector>

#include <mivo/platform/scene/Color.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::world {

// A drawing made of flat parts that move and turn with its object: a tree that rises as it
// drinks, a plank that the player turns. Parts are drawn in their order, in the object's
// frame (world units, y up).
//
// Settings: "parts": [{"shape": "box" | "circle" | "polygon", "size": [w, h] (a circle's
// diameter is w), "offset": [x, y], "rotation" (degrees), "corner" (box, world units),
// "points" (polygon, convex, [[x, y], ...]), "color"}], "order" (draw order in the world pass).
class ShapeGroup : public scene::Component {
public:
    struct Part {
        enum class Kind { Box, Circle, Polygon };
        Kind kind = Kind::Box;
        scene::Vec2 size{1, 1};
        scene::Vec2 offset{};
        float rotation = 0;
        float corner = 0;
        std::vector<scene::Vec2> points;
        scene::Color color{90, 90, 90, 255};
    };

    void configure(scene::ComponentSettings& settings) override;
    scene::DrawPass drawPass() const override { return scene::DrawPass::World; }
    float drawOrder() const override { return m_order; }
    void draw(scene::DrawContext& context) override;

    std::vector<Part> parts;

private:
    float m_order = 0;
};

}  // namespace Mivo::platform::world
