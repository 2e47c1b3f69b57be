#pragma once

// The water's measuring scene: a closed box 10 units wide and 22 tall with three tilted
// static platforms, and a store of drops of radius 0.08 let go as one block from above.

#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/water/WaterKit.h"

namespace waterbench {

struct BoxScene {
    explicit BoxScene(int drops, platform::water::WaterSettings settings = {}) {
        using namespace platform::physics;
        auto wall = [this](Vec2 centre, float hw, float hh, float angle) {
            PhysicsBody body = world.createBody(BodyDesc::staticAt(centre, angle));
            body.addCollider(ColliderDesc::box(hw, hh));
            bodies.push_back(std::move(body));
        };
        wall({0.0f, -0.25f}, 5.5f, 0.25f, 0.0f);   // floor
        wall({0.0f, 22.25f}, 5.5f, 0.25f, 0.0f);   // ceiling
        wall({-5.25f, 11.0f}, 0.25f, 11.5f, 0.0f); // left
        wall({5.25f, 11.0f}, 0.25f, 11.5f, 0.0f);  // right
        wall({-1.8f, 9.5f}, 2.8f, 0.12f, -0.35f);  // platforms, alternately sloped
        wall({1.8f, 6.2f}, 2.8f, 0.12f, 0.35f);
        wall({-1.8f, 3.0f}, 2.8f, 0.12f, -0.3f);

        settings.storeSize = drops;
        settings.dropRadius = 0.08f;
        settings.spawnerPosition = {0.0f, 13.0f};
        settings.releaseWidth = 9.2f;
        kit = std::make_unique<platform::water::WaterKit>(world, settings);
    }

    platform::physics::PhysicsWorld world;
    std::vector<platform::physics::PhysicsBody> bodies;
    std::unique_ptr<platform::water::WaterKit> kit;
};

}  // namespace waterbench
