#pragma once

#include <vector>

#include <mivo/platform/scene/Color.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Vector.h>

namespace game {

// How the tree shows its drinking, drawn in the world pass: a trunk that grows from the
// ground it stands on up to its crown as the tree rises, a crown that swells a little with
// each drop, a small splash where each drop touched, and once the level is won a short
// celebration (the crown bounces, leaves fall) with the win's sound. The celebration starts
// once the level-end ad the win showed has closed (at once when none shows), and waits while
// any ad covers the screen, so the player sees it. Drinking is heard, rate-limited.
//
// It changes nothing of the play: the tree's colliders and its rise are TreeWater's.
//
// Scene settings (all optional): "leaf", "leafDark", "shine", "bark" (colours), "order".
class TreeLook : public Mivo::platform::scene::Component {
public:
    static constexpr float kSwellPerDrop = 0.003f;
    static constexpr int kMaxSwellDrops = 120;
    static constexpr double kSplashSeconds = 0.4;
    static constexpr double kCelebrationSeconds = 2.6;
    // How long the celebration waits for the level-end ad that the win showed to come up.
    static constexpr double kAdArrivalSeconds = 3.0;

    Mivo::platform::scene::Color leaf{76, 175, 80, 255};
    Mivo::platform::scene::Color leafDark{67, 160, 71, 255};
    Mivo::platform::scene::Color shine{126, 214, 127, 255};
    Mivo::platform::scene::Color bark{139, 90, 43, 255};

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void start() override;
    void update() override;
    Mivo::platform::scene::DrawPass drawPass() const override { return Mivo::platform::scene::DrawPass::World; }
    float drawOrder() const override { return m_order; }
    void draw(Mivo::platform::scene::DrawContext& context) override;

    // A drop was drunk where it touched the tree (world units).
    void drank(Mivo::platform::scene::Vec2 at);

    // For tests and pictures.
    float crownScale() const;
    std::size_t splashCount() const { return m_splashes.size(); }
    bool celebrating() const { return m_celebrating; }
    // The celebration has started (it may be over).
    bool celebrated() const { return m_celebrated; }
    double celebrationTime() const { return m_celebrationTime; }
    // Where the trunk starts: the ground the tree stood on at the start.
    float groundY() const { return m_ground.y; }

private:
    struct Splash {
        Mivo::platform::scene::Vec2 at;
        double age = 0;
    };
    struct Leaf {
        Mivo::platform::scene::Vec2 from;
        float drift = 0;
        float delay = 0;
    };
    int drops() const;
    void startCelebration();

    float m_order = 1;
    Mivo::platform::scene::Vec2 m_ground{};
    std::vector<Splash> m_splashes;
    std::vector<Leaf> m_leaves;
    double m_lastDrinkSound = -1e9;
    bool m_celebrating = false;
    bool m_celebrated = false;
    bool m_adCame = false;
    double m_adWait = 0;
    double m_celebrationTime = 0;
};

}  // namespace game
