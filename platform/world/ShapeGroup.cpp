/*
 * Turns a JSON list of parts into flat shapes and draws them in the pose of their object.
 * configure checks each part by itself and stores just the good ones, so one mistake does not cost
 * the whole drawing. When drawing, a part's offset is turned by the object's rotation, and its
 * outline by that plus the part's own. Circles and upright boxes go straight to the canvas's own
 * shapes, while turned boxes and polygons become point lists in screen space.
 */
#include <mivo/platform/world/ShapeGroup.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/world/Angles.h>

namespace Mivo::platform::world {
namespace {

using nlohmann::ordered_json;

// Segments per rounded corner: smooth at the sizes the game draws.
constexpr int kCornerSegments = 6;

// Empty for anything but a finite number from -1e6 to 1e6, which also keeps the cast to float in
// range; the caller reports the error.
std::optional<float> number(const ordered_json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e6) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<scene::Vec2> vec2(const ordered_json& v) {
    if (!v.is_array() || v.size() != 2) return std::nullopt;
    auto x = number(v[0]), y = number(v[1]);
    if (!x || !y) return std::nullopt;
    return scene::Vec2{*x, *y};
}

// Counter-clockwise with y up: (1, 0) turned by a quarter turn gives (0, 1).
scene::Vec2 rotated(scene::Vec2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The outline of a box with rounded corners, counter-clockwise, centred on the origin.
std::vector<scene::Vec2> roundedBox(scene::Vec2 size, float corner) {
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    // A corner larger than half the shorter side is cut down to it: a 2 by 1 box with corner 0.9
    // gets r = 0.5, and its short ends become half circles.
    const float r = std::clamp(corner, 0.0f, std::min(hw, hh));
    if (r <= 0) return {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    std::vector<scene::Vec2> out;
    // The centres start at the bottom right and go round counter-clockwise, in step with the arcs'
    // start angles of -90, 0, 90 and 180 degrees. A 2 by 1 box with r = 0.2 has its first centre
    // at (0.8, -0.3), and that arc runs from (0.8, -0.5) to (1, -0.3).
    const scene::Vec2 centres[4] = {{hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
    for (int c = 0; c < 4; ++c) {
        const float start = (static_cast<float>(c) - 1.0f) * 0.5f * std::numbers::pi_v<float>;
        // Both ends of the arc are included, so a corner gives seven points and the outline 28;
        // the straight sides join one arc's last point to the next one's first.
        for (int i = 0; i <= kCornerSegments; ++i) {
            const float a = start + static_cast<float>(i) / kCornerSegments * 0.5f * std::numbers::pi_v<float>;
            out.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
    }
    return out;
}

}  // namespace

void ShapeGroup::configure(scene::ComponentSettings& s) {
    m_order = s.number("order", m_order);
    const ordered_json* raw = s.raw("parts");
    if (raw == nullptr) {
        s.error("parts: required, a list of parts");
        return;
    }
    if (!raw->is_array()) {
        s.error("parts: expected a list of parts");
        return;
    }
    // Cleared only once the setting is known to be an array, so a missing or wrong one leaves the
    // earlier parts in place.
    parts.clear();
    for (std::size_t i = 0; i < raw->size(); ++i) {
        const ordered_json& node = (*raw)[i];
        const std::string at = "parts[" + std::to_string(i) + "]";
        if (!node.is_object()) {
            s.error(at + ": expected an object");
            continue;
        }
        Part part;
        // One bad key drops the whole part, but the remaining keys are still read so that later
        // mistakes are reported too.
        bool ok = true;
        for (const auto& [key, value] : node.items()) {
            if (key == "shape") {
                const std::string kind = value.is_string() ? value.get<std::string>() : std::string();
                if (kind == "box") part.kind = Part::Kind::Box;
                else if (kind == "circle") part.kind = Part::Kind::Circle;
                else if (kind == "polygon") part.kind = Part::Kind::Polygon;
                else ok = false, s.error(at + ".shape: expected one of \"box\", \"circle\", \"polygon\"");
            } else if (key == "size" || key == "offset") {
                auto v = vec2(value);
                if (!v) ok = false, s.error(at + "." + key + ": expected two numbers [x, y]");
                else (key == "size" ? part.size : part.offset) = *v;
            } else if (key == "rotation" || key == "corner") {
                auto v = number(value);
                if (!v) ok = false, s.error(at + "." + key + ": expected a number");
                else (key == "rotation" ? part.rotation : part.corner) = *v;
            } else if (key == "color") {
                auto c = value.is_string() ? scene::Color::parse(value.get<std::string>()) : std::nullopt;
                if (!c) ok = false, s.error(at + ".color: expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
                else part.color = *c;
            } else if (key == "points") {
                part.points.clear();
                bool good = value.is_array() && value.size() >= 3 && value.size() <= 64;
                for (std::size_t k = 0; good && k < value.size(); ++k) {
                    auto p = vec2(value[k]);
                    good = p.has_value();
                    if (p) part.points.push_back(*p);
                }
                if (!good) ok = false, s.error(at + ".points: expected 3 to 64 points [[x, y], ...]");
            } else {
                ok = false;
                s.error(at + ": unknown key \"" + key + "\"");
            }
        }
        // Checked after the loop because the keys may come in any order. With ok already false the
        // part is dropped anyway, so no further message is given.
        if (part.kind == Part::Kind::Polygon && part.points.empty() && ok) {
            ok = false;
            s.error(at + ": a polygon needs \"points\"");
        }
        if (ok) parts.push_back(std::move(part));
    }
}

void ShapeGroup::draw(scene::DrawContext& context) {
    if (object() == nullptr) return;
    const scene::Vec2 origin = object()->position().xy();
    const float turn = object()->rotation() * kRadiansPerDegree;
    std::vector<scene::Vec2> screen;
    for (const Part& part : parts) {
        const scene::Vec2 centre = origin + rotated(part.offset, turn);
        if (part.kind == Part::Kind::Circle) {
            context.canvas.fillCircle(context.toScreen(centre), context.toPixels(part.size.x * 0.5f), part.color);
            continue;
        }
        const float angle = turn + part.rotation * kRadiansPerDegree;
        // The remainder folds whole turns away: an object at 350 degrees with a part at 10 counts
        // as upright, while a quarter turn does not and takes the outline path below.
        if (part.kind == Part::Kind::Box && std::fabs(std::remainder(angle, 2.0f * std::numbers::pi_v<float>)) < 1e-5f) {
            // Upright boxes take the canvas's own rounded rectangles.
            const scene::Vec2 c = context.toScreen(centre);
            const float w = context.toPixels(part.size.x), h = context.toPixels(part.size.y);
            context.canvas.fillRoundedRect({c.x - w * 0.5f, c.y - h * 0.5f, w, h}, context.toPixels(part.corner), part.color);
            continue;
        }
        const std::vector<scene::Vec2> outline =
            part.kind == Part::Kind::Box ? roundedBox(part.size, part.corner) : part.points;
        screen.clear();
        for (const scene::Vec2& p : outline) screen.push_back(context.toScreen(centre + rotated(p, angle)));
        context.canvas.fillPolygon(screen, part.color);
    }
}

}  // namespace Mivo::platform::world
