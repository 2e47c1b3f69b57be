#pragma once

#include <mivo/platform/scene/Component.h>

namespace game {

// A platform the player turns: while the pointer is held anywhere but over a control, and
// until the water is let go, it turns about its own centre at `speedRotate` degrees per
// second (counter-clockwise when positive). Its first frame resets the scene's water.
//
// Scene setting: "speedRotate".
class RotatePlatform : public Mivo::platform::scene::Component {
public:
    float speedRotate = 0.0f;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void start() override;
    void update() override;
};

}  // namespace game
