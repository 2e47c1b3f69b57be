#pragma once

#include <string>
#include <vector>

#include <mivo/platform/physics/PhysicsTypes.h>
#include <mivo/platform/water/ParticleFluid.h>

namespace Mivo::platform::water {

// The settings a scene gives its water.
struct WaterSettings {
    int storeSize = 200;           // drops in the store (a level needs at least 80)
    float dropRadius = 0.08f;      // world units
    float lifetime = 0.0f;         // seconds a released drop stays in play; 0: for ever
    // Seconds between the drops of a stream release; the default spaces drops launched at
    // 2 units per second as far apart as water at rest, so the stream is a clean jet.
    float streamDelay = 0.08f;
    Vec2 spawnerPosition{0.0f, 0.0f};
    float spawnerAngle = 0.0f;     // radians; the launch velocity turns with the spawner
    Vec2 launchVelocity{0.0f, -2.0f};  // in the spawner's frame
    // Width of the block of water a full release lets go (world units); 0 makes it about
    // as wide as it is tall.
    float releaseWidth = 0.0f;
    float gravityScale = 1.0f;
    float surfaceFriction = 0.02f;  // share of its sliding motion a drop loses per hit of a surface
    float dropDensity = 1.0f;       // mass per area; how hard drops push dynamic bodies
    // The world's bounds as the scene declares them: a drop beyond them leaves play. None
    // while worldMax is not above worldMin on both axes (the default).
    Vec2 worldMin{0.0f, 0.0f};
    Vec2 worldMax{0.0f, 0.0f};
    bool hasWorldBounds() const { return worldMax.x > worldMin.x && worldMax.y > worldMin.y; }
    FluidParams fluid;              // tuning of the fluid (its radius is dropRadius)
    // Threads that step the fluid, the calling one included; 0: the machine's cores, up to
    // 4, and 1 for a store of fewer than 1000 drops (where more do not pay). The same scene
    // gives the same positions bit for bit with any number.
    int workers = 0;
    // What 0 comes to for this store on this machine.
    int workerCount() const;

    // One line per faulty setting; empty when the settings can be used.
    std::vector<std::string> faults() const;
};

}  // namespace Mivo::platform::water
