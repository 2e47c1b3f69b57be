/*
 * Rates a tree's drops with zero to three stars, keeps the best per level and draws them as a row.
 * StarRow::update decides how many are earned and starts them one at a time; fill turns each
 * star's running time into a fraction, and drawIn only reads that.
 */
#include "game/Stars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/TreeLook.h"
#include "game/TreeWater.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/SceneObject.h>

namespace game {

int Stars::forDrops(int drunk, int twoStars, int threeStars) {
    // The win is checked first, so low thresholds cannot give stars without it. With thresholds 90
    // and 100, 79 drops give 0, 85 give 1, 95 give 2 and 100 give 3.
    if (drunk < TreeWater::kDropsToWin) return 0;
    if (drunk >= threeStars) return 3;
    return drunk >= twoStars ? 2 : 1;
}

int Stars::best(int level) {
    const int v = Mivo::platform::services().settings->getInt(key(level)).value_or(0);
    return v >= 0 && v <= kMost ? v : 0;
}

void Stars::record(int level, int stars) {
    // A stored value outside 0 to 3 counts as 0 in best, so any win replaces it.
    if (stars > best(level)) Mivo::platform::services().settings->setInt(key(level), std::min(stars, kMost));
}

void StarRow::configure(Mivo::platform::scene::ComponentSettings& s) {
    tree = s.component<TreeWater>("tree");
    stars = static_cast<int>(s.number("stars", 0));
    if (stars < 0 || stars > Stars::kMost) s.error("stars: 0 to 3");
}

float StarRow::fill(int i) const {
    if (i < 0 || i >= Stars::kMost || !m_started[i]) return 0.0f;
    return static_cast<float>(std::min(1.0, m_fillFor[i] / kFillSeconds));
}

void StarRow::update() {
    const double dt = engine()->time().frameTime();
    int earned = stars;
    if (const TreeWater* t = tree.get()) {
        // A tree without a TreeLook has no celebration to wait for, so its stars count at once.
        const auto* look = t->object()->getComponent<TreeLook>();
        // The stars are part of the celebration: they wait for it (and so for the ad).
        earned = look != nullptr && !look->celebrated() ? 0 : t->stars();
    } else {
        // A tile shows what it is given at once.
        for (int i = 0; i < Stars::kMost; ++i) {
            m_started[i] = i < stars;
            m_fillFor[i] = kFillSeconds;
        }
        m_shown = stars;
        return;
    }
    for (int i = 0; i < Stars::kMost; ++i)
        if (m_started[i]) m_fillFor[i] += dt;
    // This runs down even when no star is due, so one earned long after the last starts without
    // delay.
    m_nextAt -= dt;
    // One after another, each a moment after the last.
    if (m_shown < earned && m_nextAt <= 0) {
        // m_shown is both the count and the index of the next star, so it goes up only after both
        // arrays are set.
        m_started[m_shown] = true;
        m_fillFor[m_shown] = 0;
        ++m_shown;
        m_nextAt = kFillSeconds;
    }
}

namespace {

std::array<Mivo::platform::scene::Vec2, 10> starPoints(Mivo::platform::scene::Vec2 c, float outer, float inner) {
    std::array<Mivo::platform::scene::Vec2, 10> p{};
    for (int k = 0; k < 10; ++k) {
        // Starts at -90 degrees, the top since screen y grows downwards, and goes round in steps
        // of 36 degrees.
        const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(k) * std::numbers::pi_v<float> / 5;
        const float r = k % 2 == 0 ? outer : inner;
        p[static_cast<std::size_t>(k)] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    return p;
}

void drawStar(Mivo::platform::scene::Canvas& canvas, Mivo::platform::scene::Vec2 c, float r, Mivo::platform::scene::Color color) {
    // A star is not convex: its centre pentagon and five points, each a triangle.
    const auto p = starPoints(c, r, r * 0.45f);
    const std::array<Mivo::platform::scene::Vec2, 5> core = {p[1], p[3], p[5], p[7], p[9]};
    canvas.fillPolygon(core, color);
    for (std::size_t k = 0; k < 10; k += 2) {
        // The modulo wraps the first tip round to points 9, 0 and 1.
        const std::array<Mivo::platform::scene::Vec2, 3> tip = {p[(k + 9) % 10], p[k], p[(k + 1) % 10]};
        canvas.fillPolygon(tip, color);
    }
}

}  // namespace

void StarRow::drawIn(Mivo::platform::scene::Canvas& canvas, const Mivo::platform::scene::RectF& rect, float) {
    const float step = rect.w / static_cast<float>(Stars::kMost);
    // The smaller side sets the size: 300 by 80 gives a step of 100 and a radius of 36.8.
    const float r = std::min(step, rect.h) * 0.46f;
    for (int i = 0; i < Stars::kMost; ++i) {
        const Mivo::platform::scene::Vec2 c{rect.x + step * (static_cast<float>(i) + 0.5f), rect.y + rect.h * 0.5f};
        drawStar(canvas, c, r, {255, 255, 255, 255});
        drawStar(canvas, c, r * 0.8f, {205, 220, 232, 255});
        const float f = fill(i);
        if (f <= 0) continue;
        // It pops in: a little larger than its place, then settles.
        const float pop = 1.0f + 0.25f * std::sin(f * std::numbers::pi_v<float>);
        drawStar(canvas, c, r * 0.8f * f * pop, {255, 193, 7, 255});
    }
}

}  // namespace game
