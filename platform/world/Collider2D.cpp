/*
 * Reads a collider's shape and material from its settings, then puts it on a body when the object
 * awakes. That body is the RigidBody2D's or, without one, a static body made here; m_body points
 * at the one in use, and comparing it with &m_ownBody tells the cases apart. A collider with its
 * own body also holds the world and hands it the object's pose and activity before each step.
 */
#include <mivo/platform/world/Collider2D.h>

#include <nlohmann/json.hpp>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/world/Angles.h>
#include <mivo/platform/world/RigidBody2D.h>

namespace Mivo::platform::world {
namespace {

// [[x, y], ...]; absent, with an error, when it is not a list of points.
std::optional<std::vector<physics::Vec2>> readPoints(scene::ComponentSettings& s) {
    const nlohmann::ordered_json* raw = s.raw("points");
    if (raw == nullptr) {
        s.error("points: required for this shape, [[x, y], ...]");
        return std::nullopt;
    }
    std::vector<physics::Vec2> points;
    bool ok = raw->is_array();
    for (std::size_t i = 0; ok && i < raw->size(); ++i) {
        const auto& p = (*raw)[i];
        ok = p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
        if (!ok) break;
        const double x = p[0].get<double>(), y = p[1].get<double>();
        // The limits are checked on the doubles, before the cast to float. One bad point, such as
        // [2000000, 0], ends the loop and the whole list is dropped.
        ok = std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= 1e6 && std::fabs(y) <= 1e6;
        points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    if (!ok) {
        s.error("points: expected a list of points [[x, y], ...]");
        return std::nullopt;
    }
    return points;
}

}  // namespace

void Collider2D::configure(scene::ComponentSettings& s) {
    enum Kind { Box, Circle, Polygon, Edge, Chain };
    // The choice comes back as an index into the names, so their order must match the enum:
    // "polygon" gives 2, which is Polygon.
    const int kind = s.choice("shape", {"box", "circle", "polygon", "edge", "chain"}, Box);
    switch (kind) {
        case Circle: {
            const scene::Vec2 offset = s.vec2("offset", {});
            m_desc.shape = physics::CircleShape{{offset.x, offset.y}, s.number("radius", 0.5f)};
            break;
        }
        case Polygon:
            if (auto points = readPoints(s)) m_desc.shape = physics::PolygonShape{std::move(*points)};
            break;
        case Edge:
            if (auto points = readPoints(s)) {
                if (points->size() != 2) s.error("points: an edge has two points");
                else m_desc.shape = physics::EdgeShape{(*points)[0], (*points)[1]};
            }
            break;
        case Chain:
            if (auto points = readPoints(s)) m_desc.shape = physics::ChainShape{std::move(*points), s.boolean("loop", false)};
            break;
        default: {
            const scene::Vec2 size = s.vec2("size", {1, 1});
            const scene::Vec2 offset = s.vec2("offset", {});
            // The shape takes half extents and radians: size [2, 1] with angle 90 becomes 1, 0.5
            // and about 1.571.
            m_desc.shape = physics::BoxShape{size.x * 0.5f, size.y * 0.5f, {offset.x, offset.y},
                                             s.number("angle", 0) * kRadiansPerDegree};
            break;
        }
    }
    m_desc.isSensor = s.boolean("sensor", m_desc.isSensor);
    m_desc.density = s.number("density", m_desc.density);
    m_desc.friction = s.number("friction", m_desc.friction);
    m_desc.restitution = s.number("restitution", m_desc.restitution);
    m_desc.touchesWater = s.boolean("touchesWater", m_desc.touchesWater);
    // After a failed read the description may still hold its earlier shape, so it is checked as a
    // whole only when no error stands.
    if (s.errors().empty()) {
        if (auto fault = m_desc.fault()) s.error(*fault);
    }
    if (engine() != nullptr && engine()->findSystem<PhysicsSystem>() == nullptr)
        s.error("the engine has no physics system");
}

void Collider2D::awake() {
    m_system = engine()->findSystem<PhysicsSystem>();
    if (m_system == nullptr) return;
    if (auto* rigid = object()->getComponent<RigidBody2D>()) {
        m_body = &rigid->body();
    } else {
        const scene::Vec3 p = object()->position();
        // The pose last given to the body, with the rotation in degrees as the object has it;
        // beforeStep compares against it.
        m_position = {p.x, p.y};
        m_rotation = object()->rotation();
        m_ownBody = m_system->acquire().createBody(
            physics::BodyDesc::staticAt({p.x, p.y}, m_rotation * kRadiansPerDegree));
        m_ownBody.setEnabled(object()->activeInHierarchy());
        m_body = &m_ownBody;
        m_system->join(*this, *this);
    }
    // Without an id nothing is registered here, and onDestroy has nothing to remove.
    m_id = m_body->addCollider(m_desc);
    if (m_id) m_system->registerCollider(*m_id, *object());
}

void Collider2D::onDestroy() {
    if (m_system == nullptr) return;
    if (m_id) {
        m_system->unregisterCollider(*m_id);
        if (m_body != nullptr) m_body->removeCollider(*m_id);
    }
    m_id.reset();
    // Only a body of its own holds the world.
    if (m_body == &m_ownBody) {
        // The body goes before the hold on the world: once no user is left, the next acquire
        // replaces that world.
        m_ownBody.reset();
        m_system->release();
    }
    m_body = nullptr;
    m_system = nullptr;
}

void Collider2D::syncActivity() {
    if (m_body != &m_ownBody || object() == nullptr) return;
    const bool active = !object()->destroyed() && object()->activeInHierarchy();
    if (m_ownBody.enabled() != active) m_ownBody.setEnabled(active);
}

void Collider2D::beforeStep(PhysicsSystem&) {
    if (m_body != &m_ownBody) return;
    syncActivity();
    const scene::Vec3 p = object()->position();
    const float rotation = object()->rotation();
    // Exact comparison works because the stored pose is a copy of the object's. A move from x 2 to
    // 2.5 sets the transform once; the next step finds them equal.
    if (p.x != m_position.x || p.y != m_position.y || rotation != m_rotation) {
        m_ownBody.setTransform({p.x, p.y}, rotation * kRadiansPerDegree);
        m_position = {p.x, p.y};
        m_rotation = rotation;
    }
}

}  // namespace Mivo::platform::world
