#pragma once

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>

namespace game {

// The level's water control, one per level: holds whether the water has been let go and
// how many drops the tree has drunk. Its release control calls SpawnReady.
class SpawnWater : public Mivo::platform::scene::Component {
public:
    // The level's one SpawnWater; gone with its scene.
    static Mivo::platform::scene::Handle<SpawnWater> instance;

    bool WaterSpawned = false;
    // Drops the tree has drunk in this level, as the bar reads them: the tree's own count
    // (TreeWater::WaterDrops), so the bar and the win never disagree. 0 without a tree.
    float waterDrop() const;

    // The first one of a scene stays; any other one removes its own object.
    void awake() override;
    void start() override;

    // Lets the whole store go at once; the platforms stop turning.
    void SpawnReady();
    // Counts one drop at the tree, as a drop that touched it would (the 80th wins).
    void WaterScore();
};

}  // namespace game
