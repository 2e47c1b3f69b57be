#pragma once

#include <cstdint>

#include <mivo/platform/physics/PhysicsTypes.h>

namespace Mivo::platform::water {

// A drop's identity: its place in the store, from 0 to the store size - 1.
using DropId = std::uint32_t;

// Receives the touches that begin between a drop and a collider, once per touch, on the
// main thread after the step that found them. Touches between drops are not reported.
class DropContactListener {
public:
    virtual ~DropContactListener() = default;
    virtual void onDropContactBegin(DropId drop, physics::ColliderId collider) = 0;
};

}  // namespace Mivo::platform::water
