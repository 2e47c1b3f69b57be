/*
 * Offers a rewarded video and, once it pays out, draws where the turning platforms stand after the
 * winning hold. start records the platforms and brings back a kept hint; ShowHint starts the
 * video, whose listener leads to rewarded and finished. rewarded works out the outlines once in
 * world units, and draw converts them to the screen each frame. m_hintShown ties these together:
 * once set, it stops further videos and lets draw run.
 */
#include "game/HintButton.h"

#include <array>
#include <cmath>
#include <numbers>

#include "game/RotatePlatform.h"
#include "game/TreeWater.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/physics/ColliderDesc.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/world/Collider2D.h>
#include <mivo/MIVOLocalization.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>

namespace game {
namespace {

using Mivo::platform::scene::Vec2;

constexpr const char* kLabelId = "gethint";
constexpr const char* kNoAdId = "noad";

// Turns counter-clockwise for positive degrees with y up: (1, 0) by 90 gives (0, 1).
Vec2 turned(Vec2 v, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

void HintButton::RewardListener::onAdRewarded(int, const std::string&) {
    // The listener holds a handle, not a pointer: a video can outlast the button's scene, and the
    // call then does nothing.
    if (HintButton* b = m_button.get()) b->rewarded();
}

void HintButton::RewardListener::onAdFinished(int, const std::string&) {
    if (HintButton* b = m_button.get()) b->finished();
}

void HintButton::finished() {
    Mivo::MIVOManager::loadAdvertmentIfNot(PLACEMENT, object()->shared_from_this(), m_listener);
}

void HintButton::configure(Mivo::platform::scene::ComponentSettings& s) {
    winningHold = s.number("winningHold", winningHold);
    if (winningHold < 0) s.error("winningHold: seconds of holding, 0 or more");
    label = s.component<Mivo::platform::ui::Text>("label");
    m_order = s.number("order", m_order);
}

void HintButton::awake() {
    // A label named in the settings wins; the child "Label" is only looked for without one.
    if (!label && object() != nullptr) {
        const Mivo::platform::scene::SceneObject* child = object()->findChild("Label");
        if (auto* text = child != nullptr ? child->getComponent<Mivo::platform::ui::Text>() : nullptr)
            label = text->handleAs<Mivo::platform::ui::Text>();
    }
    m_listener = std::make_shared<RewardListener>(handleAs<HintButton>());
}

std::string HintButton::keptKey(int level) { return "hint_level" + std::to_string(level); }

void HintButton::start() {
    showLabel(kLabelId);
    // Must be set before rewarded is called below, which builds the settings key from it.
    m_level = engine()->activeSceneBuildIndex();
    // The platforms as the level starts: the hold is counted from here.
    m_planks.clear();
    for (Mivo::platform::scene::SceneObject* o : engine()->objects()) {
        const auto* turn = o->getComponent<RotatePlatform>();
        // A platform with speed 0 never leaves its start angle, so it gets no outline.
        if (turn == nullptr || turn->speedRotate == 0.0f) continue;
        m_planks.push_back({o->handle(), o->rotation(), turn->speedRotate});
    }
    // A hint watched for this level stays until the level is won: a restart shows it again.
    if (Mivo::platform::services().settings->getInt(keptKey(m_level)).value_or(0) == 1) rewarded();
}

void HintButton::update() {
    // m_forgotten lets the kept hint be removed once, not on every frame after the win. The
    // outlines stay on screen, as m_hintShown is left set.
    if (m_hintShown && !m_forgotten) {
        if (const TreeWater* tree = TreeWater::instance.get(); tree != nullptr && tree->Completed) {
            Mivo::platform::services().settings->remove(keptKey(m_level));
            m_forgotten = true;
        }
    }
    if (m_noAdLeft <= 0) return;
    m_noAdLeft -= engine()->time().frameTime();
    // Runs on the one frame in which the countdown passes zero; from then on the check above
    // returns early.
    if (m_noAdLeft <= 0) showLabel(kLabelId);
}

void HintButton::showLabel(const std::string& id) {
    if (auto* t = label.get()) t->setText(Mivo::MIVOLocalization::getString(id));
}

void HintButton::ShowHint() {
    if (m_hintShown) return;
    if (!Mivo::MIVOManager::isLoadAdvertment(PLACEMENT)) {
        showLabel(kNoAdId);
        // Pressing again while the notice is up starts the full time over.
        m_noAdLeft = kNoAdSeconds;
        return;
    }
    Mivo::MIVOManager::showOrLoadAdvertment(PLACEMENT, object()->shared_from_this(), m_listener);
}

void HintButton::rewarded() {
    // Both the listener and start lead here, so a second call must not build the outlines again.
    if (m_hintShown) return;
    m_hintShown = true;
    Mivo::platform::services().settings->setInt(keptKey(m_level), 1);
    // Holding turns by whole frames of 1/60 s, so the hint shows the angle a hold of that
    // many frames gives.
    const double held = std::round(static_cast<double>(winningHold) * 60.0) / 60.0;
    m_outlines.clear();
    for (const Plank& p : m_planks) {
        const Mivo::platform::scene::SceneObject* o = p.object.get();
        const auto* collider = o != nullptr ? o->getComponent<Mivo::platform::world::Collider2D>() : nullptr;
        const auto* box = collider != nullptr ? std::get_if<Mivo::platform::physics::BoxShape>(&collider->description().shape) : nullptr;
        // Outlines are built for box colliders only; another shape, or a platform that is gone, is
        // passed over.
        if (box == nullptr) continue;
        // The angle counts from the start of the level, however far the platform has turned since.
        // A hold of 1.26 s is 75.6 frames, rounded to 76, or 1.267 s; at 30 degrees a second from
        // 10 that gives 48.
        const float angle = p.startRotation + p.speed * static_cast<float>(held);
        const Vec2 centre = o->position().xy();
        std::vector<Vec2> corners;
        for (const Vec2 c : std::array<Vec2, 4>{Vec2{-box->halfWidth, -box->halfHeight}, Vec2{box->halfWidth, -box->halfHeight},
                                                Vec2{box->halfWidth, box->halfHeight}, Vec2{-box->halfWidth, box->halfHeight}}) {
            // The box's own offset turns along with its corners, because the platform turns about
            // its object's position and not about the box's middle.
            corners.push_back(centre + turned(Vec2{box->center.x, box->center.y} + c, angle));
        }
        m_outlines.push_back(std::move(corners));
    }
    Mivo::MIVOUtil::MIVOLog(Mivo::MIVOUtil::LOG_TYPE_DEBUG, "HintButton", "hint shown, hold " + std::to_string(held) + " s");
}

void HintButton::draw(Mivo::platform::scene::DrawContext& dc) {
    if (!m_hintShown) return;
    // Thin quads along each side of an outline, `half` pixels either side of it.
    const auto edges = [&](const std::vector<Vec2>& screen, float half, Mivo::platform::scene::Color color) {
        for (std::size_t i = 0; i < screen.size(); ++i) {
            // The remainder joins the last corner back to the first, which closes the outline.
            const Vec2 a = screen[i], b = screen[(i + 1) % screen.size()];
            const Vec2 d = b - a;
            const float len = d.length();
            // A side of no length has no direction, and dividing by it would spoil the quad.
            if (len <= 0) continue;
            const Vec2 n{-d.y / len * half, d.x / len * half};
            const Vec2 along{d.x / len * half, d.y / len * half};
            // The quad runs past both ends by `half`, so that neighbouring sides fill the corner
            // between them. A side from (0, 0) to (10, 0) with `half` 2 covers (-2, -2) to (12,
            // 2).
            const std::array<Vec2, 4> edge = {a - n - along, b - n + along, b + n + along, a + n - along};
            dc.canvas.fillPolygon(edge, color);
        }
    };
    for (const auto& outline : m_outlines) {
        std::vector<Vec2> screen;
        // Converted before the edges are built, so their width stays in pixels at any zoom.
        for (const Vec2& p : outline) screen.push_back(dc.toScreen(p));
        // White over a dark rim, so it reads on a pale winter sky as on a dark one.
        dc.canvas.fillPolygon(screen, {255, 255, 255, 90});
        edges(screen, 3.5f, {16, 42, 82, 200});
        edges(screen, 1.6f, {255, 255, 255, 240});
    }
}

}  // namespace game
