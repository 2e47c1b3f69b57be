/*
 * Draws the fixtures of a physics world into an image by measuring, for each pixel near a shape,
 * the signed distance to it and turning that into edge coverage. The coverage scales the colour's
 * alpha, and the result is blended over what the image already holds. The sky gradient overwrites
 * every pixel instead, so it has to be drawn before the colliders.
 */
#include <mivo/platform/water/SceneSketch.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <mivo/platform/physics/PhysicsWorld.h>

namespace Mivo::platform::water {
namespace {

// Signed distance (negative inside) from a world point to a fixture's shape.
float distanceTo(const b2Shape& shape, const b2Transform& xf, b2Vec2 p) {
    // Shapes are stored in body space. The transform only rotates and shifts, so distances
    // measured there hold in the world too.
    const b2Vec2 local = b2MulT(xf, p);
    auto segment = [&](b2Vec2 a, b2Vec2 b) {
        const b2Vec2 e = b - a;
        // The projection is clamped to the segment's ends: from (0, 0) to (4, 0), the point (5, 1)
        // gives u = 1.25, cut to 1, and a distance of about 1.41.
        const float u = std::clamp(b2Dot(local - a, e) / b2Dot(e, e), 0.0f, 1.0f);
        return (local - (a + u * e)).Length();
    };
    switch (shape.GetType()) {
        case b2Shape::e_circle: {
            const auto& c = static_cast<const b2CircleShape&>(shape);
            return (local - c.m_p).Length() - c.m_radius;
        }
        case b2Shape::e_polygon: {
            const auto& poly = static_cast<const b2PolygonShape&>(shape);
            // The largest distance to an edge's plane is negative only when the point is behind
            // all of them, and is then the depth. Outside, it falls short near corners: for a box
            // of half size 1, the point (2, 2) gives 1, while the nearest edge is 1.41 away. So
            // the segments decide there.
            float inside = -1e30f;
            float outside = 1e30f;
            for (int i = 0; i < poly.m_count; ++i) {
                inside = std::max(inside, b2Dot(poly.m_normals[i], local - poly.m_vertices[i]));
                outside = std::min(outside, segment(poly.m_vertices[i], poly.m_vertices[(i + 1) % poly.m_count]));
            }
            return (inside < 0.0f ? inside : outside) - poly.m_radius;
        }
        case b2Shape::e_edge: {
            const auto& e = static_cast<const b2EdgeShape&>(shape);
            // An edge has no area, so it is given a half thickness of 0.05 world units to be
            // visible; chains get the same.
            return segment(e.m_vertex1, e.m_vertex2) - 0.05f;
        }
        case b2Shape::e_chain: {
            const auto& c = static_cast<const b2ChainShape&>(shape);
            float best = 1e30f;
            for (int i = 0; i + 1 < c.m_count; ++i) best = std::min(best, segment(c.m_vertices[i], c.m_vertices[i + 1]));
            return best - 0.05f;
        }
        // An unhandled shape counts as far away, which gives no coverage and draws nothing.
        default: return 1e30f;
    }
}

}  // namespace

void SceneSketch::drawColliders(const physics::PhysicsWorld& world, const WaterView& view, RgbaImage& target,
                                Rgba solid, Rgba sensor) {
    const float pixel = 1.0f / view.pixelsPerUnitX();
    for (const b2Body* body = world.box2d().GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled()) continue;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const b2Shape& shape = *f->GetShape();
            b2AABB box;
            // Starts inside out, so that the first child's box replaces it and later ones widen
            // it.
            box.lowerBound = {1e30f, 1e30f};
            box.upperBound = {-1e30f, -1e30f};
            for (int32 c = 0; c < shape.GetChildCount(); ++c) {
                b2AABB child;
                shape.ComputeAABB(&child, body->GetTransform(), c);
                box.Combine(box.lowerBound.x > box.upperBound.x ? child : box, child);
            }
            // The 0.1 margin leaves room for the line thickness and the soft edge. World y points
            // up and pixel rows go down, so the upper bound gives the first row. A box wholly out
            // of view leaves an empty range.
            const int x0 = std::max(0, static_cast<int>(view.toPixelX(box.lowerBound.x - 0.1f)));
            const int x1 = std::min(view.width - 1, static_cast<int>(view.toPixelX(box.upperBound.x + 0.1f)));
            const int y0 = std::max(0, static_cast<int>(view.toPixelY(box.upperBound.y + 0.1f)));
            const int y1 = std::min(view.height - 1, static_cast<int>(view.toPixelY(box.lowerBound.y - 0.1f)));
            const Rgba colour = f->IsSensor() ? sensor : solid;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const b2Vec2 p(view.toWorldX(static_cast<float>(x) + 0.5f), view.toWorldY(static_cast<float>(y) + 0.5f));
                    const float d = distanceTo(shape, body->GetTransform(), p);
                    // Coverage falls from 1 to 0 across one pixel centred on the outline. At 50
                    // pixels per unit a pixel is 0.02, so d = 0.005 gives 0.25, and an alpha of
                    // 140 becomes 35.
                    const float cover = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
                    if (cover <= 0.0f) continue;
                    Rgba c = colour;
                    c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(colour.a) * cover));
                    target.blend(x, y, c);
                }
        }
    }
}

void SceneSketch::drawSky(RgbaImage& target, Rgba top, Rgba bottom) {
    for (int y = 0; y < target.height(); ++y) {
        // The first row gets exactly `top` and the last exactly `bottom`; a single row would
        // divide by zero, so it takes `top`.
        const float t = target.height() > 1 ? static_cast<float>(y) / static_cast<float>(target.height() - 1) : 0.0f;
        auto ch = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
        };
        const Rgba c{ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b), ch(top.a, bottom.a)};
        for (int x = 0; x < target.width(); ++x) target.set(x, y, c);
    }
}

}  // namespace Mivo::platform::water
