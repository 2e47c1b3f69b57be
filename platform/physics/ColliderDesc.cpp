/*
 * Checks a collider description before Box2D sees it, because Box2D asserts on bad geometry
 * instead of reporting it. The material values are tested first, then the shape is handed to the
 * overload for its kind. The first problem found comes back as text, and an empty result means the
 * shape can be built.
 */
#include <mivo/platform/physics/ColliderDesc.h>

#include <box2d/b2_common.h>

#include <cmath>

namespace Mivo::platform::physics {
namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

// Twice the signed area of the triangle: (0,0), (1,0), (0,1) gives 1 for an area of 0.5. Clockwise
// points give a negative value, hence the fabs at the caller.
float cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Box2D welds points closer than half a slop and asserts on a hull of less than three.
bool spansArea(const std::vector<Vec2>& points) {
    // The test below doubles this to match the doubled area from cross, so the limit is the slop
    // squared: 0.000025 for a slop of 0.005.
    const float minArea = 0.5f * b2_linearSlop * b2_linearSlop;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            for (std::size_t k = j + 1; k < points.size(); ++k)
                if (distance(points[i], points[j]) > b2_linearSlop && distance(points[j], points[k]) > b2_linearSlop &&
                    distance(points[i], points[k]) > b2_linearSlop &&
                    std::fabs(cross(points[i], points[j], points[k])) > 2.0f * minArea)
                    return true;
    return false;
}

// Needs one overload for each alternative of Shape, or the std::visit in fault() does not compile.
struct ShapeFault {
    std::optional<std::string> operator()(const CircleShape& s) const {
        // The isfinite tests are needed beside the comparison: NaN <= 0 is false, so a NaN radius
        // would otherwise pass.
        if (!finite(s.center) || !std::isfinite(s.radius) || s.radius <= 0.0f)
            return "a circle needs a finite centre and a radius above 0";
        return std::nullopt;
    }
    std::optional<std::string> operator()(const BoxShape& s) const {
        if (!finite(s.center) || !std::isfinite(s.angle) || !std::isfinite(s.halfWidth) ||
            !std::isfinite(s.halfHeight) || s.halfWidth <= b2_linearSlop || s.halfHeight <= b2_linearSlop)
            return "a box needs a finite centre and angle and half extents above " + std::to_string(b2_linearSlop);
        return std::nullopt;
    }
    std::optional<std::string> operator()(const PolygonShape& s) const {
        // Counted before spansArea runs, which keeps its triple loop short: 8 vertices make at
        // most 56 triples.
        if (s.vertices.size() < 3 || s.vertices.size() > static_cast<std::size_t>(b2_maxPolygonVertices))
            return "a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) + " vertices, not " +
                   std::to_string(s.vertices.size());
        for (const auto& v : s.vertices)
            if (!finite(v)) return "a polygon vertex is not finite";
        if (!spansArea(s.vertices)) return "the polygon's vertices do not span an area";
        return std::nullopt;
    }
    std::optional<std::string> operator()(const EdgeShape& s) const {
        if (!finite(s.v1) || !finite(s.v2)) return "an edge vertex is not finite";
        if (distance(s.v1, s.v2) <= b2_linearSlop) return "an edge needs two distinct ends";
        return std::nullopt;
    }
    std::optional<std::string> operator()(const ChainShape& s) const {
        const std::size_t least = s.loop ? 3 : 2;
        if (s.vertices.size() < least)
            return std::string("a ") + (s.loop ? "loop" : "chain") + " needs at least " + std::to_string(least) +
                   " vertices";
        for (std::size_t i = 0; i < s.vertices.size(); ++i) {
            if (!finite(s.vertices[i])) return "a chain vertex is not finite";
            // The last vertex is followed by the first in a loop and by itself in an open chain,
            // where the test is skipped. With three vertices, index 2 is compared with index 0
            // only when the chain is a loop.
            const std::size_t next = i + 1 < s.vertices.size() ? i + 1 : (s.loop ? 0 : i);
            if (next != i && distance(s.vertices[i], s.vertices[next]) <= b2_linearSlop)
                return "two neighbouring chain vertices are too close";
        }
        return std::nullopt;
    }
};

}  // namespace

std::optional<std::string> ColliderDesc::fault() const {
    if (!std::isfinite(density) || density < 0.0f) return "the density must be 0 or more";
    if (!std::isfinite(friction) || friction < 0.0f) return "the friction must be 0 or more";
    if (!std::isfinite(restitution) || restitution < 0.0f) return "the restitution must be 0 or more";
    return std::visit(ShapeFault{}, shape);
}

}  // namespace Mivo::platform::physics
