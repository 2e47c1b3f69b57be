#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <mivo/platform/physics/PhysicsTypes.h>

namespace game {

// Tells the drops that go somewhere from the ones that only tremble where they are: a drop
// makes headway when it is `kDistance` from where it last made headway (the first time it is
// seen counts). A drop shaking on a plank's tip moves fast but stays within a hair of one
// point, so it never does.
class DropHeadway {
public:
    static constexpr float kDistance = 0.3f;  // world units, about two drops across

    // `drop` is now at `at`: true when it made headway.
    bool moved(std::uint32_t drop, Mivo::platform::physics::Vec2 at);

private:
    std::vector<std::optional<Mivo::platform::physics::Vec2>> m_from;  // by drop
};

}  // namespace game
