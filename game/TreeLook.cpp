#include "game/TreeLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/GameSounds.h"
#include "game/TreeWater.h"
#include <mivo/platform/audio/SoundPlayer.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/scene/SceneObject.h>

namespace game {
namespace {

using Mivo::platform::scene::Color;
using Mivo::platform::scene::DrawContext;
using Mivo::platform::scene::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTrunkWidth = 0.34f;
constexpr float kCrownBase = 1.0f;   // where the crown meets the trunk, above the tree's position
constexpr float kRootDepth = 0.3f;   // the trunk starts under the grass
constexpr std::size_t kMaxSplashes = 24;
constexpr int kLeaves = 16;

// Scales the colour's own alpha rather than replacing it: an alpha of 200 faded by 0.5 becomes
// 100. The clamp keeps the cast to a byte in range.
Color faded(Color c, float alpha) {
    c.a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(c.a));
    return c;
}

void circle(DrawContext& dc, Vec2 at, float radius, Color color) {
    dc.canvas.fillCircle(dc.toScreen(at), dc.toPixels(radius), color);
}

// A box between two world heights, `width` wide, centred on x.
void column(DrawContext& dc, float x, float bottom, float top, float width, Color color) {
    // Screen y grows downwards, so the corner at the world top comes first and the height b.y -
    // a.y is positive.
    const Vec2 a = dc.toScreen({x - width * 0.5f, top});
    const Vec2 b = dc.toScreen({x + width * 0.5f, bottom});
    dc.canvas.fillRoundedRect({a.x, a.y, b.x - a.x, b.y - a.y}, dc.toPixels(width * 0.3f), color);
}

// A leaf: a small ellipse-ish pair of circles, turned.
void leafAt(DrawContext& dc, Vec2 at, float turn, Color color) {
    const Vec2 d{0.06f * std::cos(turn), 0.06f * std::sin(turn)};
    circle(dc, at - d, 0.085f, color);
    circle(dc, at + d, 0.085f, color);
}

}  // namespace

void TreeLook::configure(Mivo::platform::scene::ComponentSettings& s) {
    leaf = s.color("leaf", leaf);
    leafDark = s.color("leafDark", leafDark);
    shine = s.color("shine", shine);
    bark = s.color("bark", bark);
    m_order = s.number("order", m_order);
}

// Taken before any drop lifts the object, so the trunk's foot stays put while the crown rises with
// the tree.
void TreeLook::start() { m_ground = object()->position().xy(); }

int TreeLook::drops() const {
    const auto* tree = object()->getComponent<TreeWater>();
    return tree != nullptr ? tree->WaterDrops : 0;
}

float TreeLook::crownScale() const {
    // The swell is linear up to its cap: 80 drops give 1.24, and 120 or more give 1.36.
    float s = 1.0f + kSwellPerDrop * static_cast<float>(std::min(drops(), kMaxSwellDrops));
    if (m_celebrating) {
        const auto t = static_cast<float>(m_celebrationTime);
        // A sine of 2.2 swings a second that dies away: by 2.6 s its reach has sunk from 0.12 to
        // about 0.002, so the crown doesn't jump when the celebration ends.
        s *= 1.0f + 0.12f * std::sin(t * 2.0f * kPi * 2.2f) * std::exp(-1.6f * t);
    }
    return s;
}

void TreeLook::drank(Vec2 at) {
    if (m_splashes.size() >= kMaxSplashes) m_splashes.erase(m_splashes.begin());
    m_splashes.push_back({at, 0});
    const double now = engine() != nullptr ? engine()->time().gameTime() : 0;
    if (now - m_lastDrinkSound >= GameSounds::kDrinkInterval) {
        m_lastDrinkSound = now;
        Mivo::platform::audio::soundPlayer().play(GameSounds::kDrink);
    }
}

void TreeLook::startCelebration() {
    m_celebrating = true;
    m_celebrated = true;
    m_celebrationTime = 0;
    m_leaves.clear();
    for (int i = 0; i < kLeaves; ++i) {
        const float a = static_cast<float>(i) * 2.399963f;  // spread round the crown
        const float r = 0.35f + 0.45f * static_cast<float>((i * 7) % 5) / 4.0f;
        m_leaves.push_back({{r * std::cos(a), 1.55f + 0.6f * r * std::sin(a)},
                            (static_cast<float>(i % 3) - 1.0f) * 0.35f,
                            0.09f * static_cast<float>(i)});
    }
    Mivo::platform::audio::soundPlayer().play(GameSounds::kWin);
}

void TreeLook::update() {
    const double dt = engine()->time().frameTime();
    for (Splash& s : m_splashes) s.age += dt;
    std::erase_if(m_splashes, [](const Splash& s) { return s.age >= kSplashSeconds; });

    const auto* tree = object()->getComponent<TreeWater>();
    const bool won = tree != nullptr && tree->Completed;
    // The celebration is for the player: it waits for an ad on top to go. The level-end ad
    // the win showed comes up a frame or more after the win: until it has come and gone
    // (or has not come for kAdArrivalSeconds), nothing of the celebration starts.
    const auto& overlays = Mivo::platform::services().overlays;
    const bool covered = overlays && overlays->topFullScreen() != 0;
    if (won && !m_celebrated) {
        if (tree->levelEndAd && !m_adCame) {
            m_adCame = covered;
            m_adWait += dt;
            if (!m_adCame && m_adWait < kAdArrivalSeconds) return;
        }
        if (!covered) startCelebration();
    }
    if (m_celebrating && !covered) {
        m_celebrationTime += dt;
        if (m_celebrationTime >= kCelebrationSeconds) m_celebrating = false;
    }
}

void TreeLook::draw(DrawContext& dc) {
    const Vec2 at = object()->position().xy();
    const float s = crownScale();
    // The trunk grows from the ground up to the crown; a branch off its top.
    column(dc, at.x, m_ground.y - kRootDepth, at.y + kCrownBase + 0.25f, kTrunkWidth, bark);
    {
        // The branch is a box tilted by 35 degrees: u is half its length and v half its width, at
        // right angles. The corners are listed in order round the edge, as a polygon needs.
        const float a = 35.0f * kPi / 180.0f;
        const Vec2 c{at.x + 0.25f, at.y + 0.75f};
        const Vec2 u{0.31f * std::cos(a), 0.31f * std::sin(a)}, v{-0.08f * std::sin(a), 0.08f * std::cos(a)};
        const std::array<Vec2, 4> pts = {dc.toScreen(c - u - v), dc.toScreen(c + u - v), dc.toScreen(c + u + v),
                                         dc.toScreen(c - u + v)};
        dc.canvas.fillPolygon(pts, bark);
    }
    // The crown swells about the point where it sits on the trunk.
    const Vec2 base{at.x, at.y + kCrownBase};
    const auto crown = [&](Vec2 offset, float diameter, Color color) {
        // Heights are measured from the crown's base before scaling, so the base stays fixed. At a
        // scale of 1.24 a centre 0.62 above it moves to about 0.77.
        const Vec2 o{offset.x * s, (offset.y - kCrownBase) * s};
        circle(dc, base + o, diameter * 0.5f * s, color);
    };
    // Painted back to front: the dark sides, the main ball over them, then the highlight.
    crown({-0.52f, 1.25f}, 1.05f, leafDark);
    crown({0.52f, 1.25f}, 1.05f, leafDark);
    crown({0.0f, 1.62f}, 1.35f, leaf);
    crown({-0.25f, 1.9f}, 0.5f, shine);

    // Splashes: a burst of white where the drop touched and droplets thrown out of it, fading.
    for (const Splash& sp : m_splashes) {
        // Runs from 0 to just under 1, as update removes older splashes. Halfway, at 0.2 s, the
        // burst is at a quarter of its alpha and the droplets at half.
        const auto t = static_cast<float>(sp.age / kSplashSeconds);
        const float fade = 1.0f - t;
        circle(dc, sp.at, 0.07f + 0.18f * t, faded({255, 255, 255, 200}, fade * fade));
        for (int k = 0; k < 6; ++k) {
            // Six directions from 18 to 162 degrees, so the droplets fan upwards; the squared term
            // below then bends them down.
            const float a = kPi * (0.1f + 0.16f * static_cast<float>(k));
            const float r = 0.1f + 0.38f * t;
            const Vec2 p{sp.at.x + r * std::cos(a), sp.at.y + r * std::sin(a) - 0.6f * t * t};
            const float size = 0.055f * (1.0f - 0.4f * t);
            // The slightly larger white disc goes first and leaves a rim round the blue one.
            circle(dc, p, size + 0.018f, faded({255, 255, 255, 240}, fade));
            circle(dc, p, size, faded({41, 160, 240, 255}, fade));
        }
    }

    // Falling leaves of the celebration.
    if (m_celebrating) {
        for (const Leaf& l : m_leaves) {
            const float t = static_cast<float>(m_celebrationTime) - l.delay;
            if (t <= 0) continue;
            // Whatever its delay, a leaf reaches zero alpha as the celebration ends. The last one
            // starts at 1.35 s and has 1.25 s, so the division below never meets zero.
            const float life = static_cast<float>(kCelebrationSeconds) - l.delay;
            const Vec2 p{at.x + l.from.x * s + l.drift * t + 0.12f * std::sin(3.0f * t + l.from.x * 5.0f),
                         at.y + l.from.y * s - 0.9f * t};
            // Yellow-green and deep green, so they read against the crown.
            const Color c = l.drift > 0 ? Color{156, 204, 101, 255} : (l.drift < 0 ? Color{46, 125, 50, 255} : Color{205, 220, 57, 255});
            leafAt(dc, p, 2.0f * t + l.from.x, faded(c, 1.0f - t / life));
        }
    }
}

}  // namespace game
