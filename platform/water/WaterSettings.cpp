/*
 * Checks a scene's water settings and works out how many threads step the fluid. Each setting is
 * held against its range, and the checks run on after a failure, so the caller gets the full list
 * of faults at once, in the order of the tests. The thread count is worked out apart from that and
 * validates nothing itself.
 */
#include <mivo/platform/water/WaterSettings.h>

#include <algorithm>
#include <cmath>

#include <mivo/platform/water/WorkerPool.h>

namespace Mivo::platform::water {
namespace {

// One NaN or infinite component is enough to fail the whole vector.
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void require(std::vector<std::string>& faults, bool ok, const char* line) {
    if (!ok) faults.emplace_back(line);
}

}  // namespace

std::vector<std::string> WaterSettings::faults() const {
    std::vector<std::string> f;
    // The cap keeps a mistyped number from asking for gigabytes.
    require(f, storeSize >= 0 && storeSize <= 100000, "store size must be between 0 and 100000");
    require(f, std::isfinite(dropRadius) && dropRadius >= 0.005f && dropRadius <= 10.0f,
            "drop radius must be between 0.005 and 10");
    // With no upper limit to stop it, positive infinity is turned away by isfinite alone; a NaN
    // would fail the comparison anyway.
    require(f, std::isfinite(lifetime) && lifetime >= 0.0f, "lifetime must be 0 (for ever) or more");
    require(f, std::isfinite(streamDelay) && streamDelay >= 0.0f, "stream delay must be 0 or more");
    require(f, finite(spawnerPosition), "spawner position must be finite");
    require(f, std::isfinite(spawnerAngle), "spawner angle must be finite");
    require(f, finite(launchVelocity), "launch velocity must be finite");
    require(f, std::isfinite(releaseWidth) && releaseWidth >= 0.0f, "release width must be 0 or more");
    require(f, std::isfinite(gravityScale), "gravity scale must be finite");
    require(f, std::isfinite(surfaceFriction) && surfaceFriction >= 0.0f && surfaceFriction <= 1.0f,
            "surface friction must be between 0 and 1");
    require(f, std::isfinite(dropDensity) && dropDensity >= 0.0f, "drop density must be 0 or more");
    // Bounds that are equal or the wrong way round are no fault: hasWorldBounds() reads them as no
    // bounds.
    require(f, finite(worldMin) && finite(worldMax), "world bounds must be finite");
    require(f, std::isfinite(fluid.smoothing) && fluid.smoothing >= 2.0f && fluid.smoothing <= 8.0f,
            "fluid smoothing must be between 2 and 8 radii");
    // The upper limit moves with the smoothing: at a smoothing of 3, a spacing of 2.9 passes and 3
    // is refused. A NaN smoothing fails this test as well as its own, so it gives two lines.
    require(f, std::isfinite(fluid.spacing) && fluid.spacing > 0.5f && fluid.spacing < fluid.smoothing,
            "fluid spacing must be above 0.5 radii and below the smoothing");
    require(f, std::isfinite(fluid.stiffness) && fluid.stiffness >= 0.0f && fluid.stiffness <= 2.0f,
            "fluid stiffness must be between 0 and 2");
    require(f, std::isfinite(fluid.nearStiffness) && fluid.nearStiffness >= 0.0f && fluid.nearStiffness <= 4.0f,
            "fluid near stiffness must be between 0 and 4");
    require(f, std::isfinite(fluid.cohesion) && fluid.cohesion >= 0.0f && fluid.cohesion <= 1.0f,
            "fluid cohesion must be between 0 and 1");
    require(f, std::isfinite(fluid.viscosity) && fluid.viscosity >= 0.0f && fluid.viscosity <= 1.0f,
            "fluid viscosity must be between 0 and 1");
    require(f, std::isfinite(fluid.damping) && fluid.damping >= 0.0f && fluid.damping <= 1.0f,
            "fluid damping must be between 0 and 1");
    require(f, std::isfinite(fluid.maxSpeed) && fluid.maxSpeed > 0.0f, "fluid max speed must be above 0");
    require(f, std::isfinite(fluid.restDrag) && fluid.restDrag >= 0.0f && fluid.restDrag <= 10.0f,
            "fluid rest drag must be between 0 and 10");
    require(f, std::isfinite(fluid.sleepSpeed) && fluid.sleepSpeed >= 0.0f && fluid.sleepSpeed <= 1.0f,
            "fluid sleep speed must be between 0 (never) and 1");
    // Zero is refused here, unlike for the sleep speed, where it is the way to turn sleeping off.
    require(f, std::isfinite(fluid.sleepTime) && fluid.sleepTime > 0.0f && fluid.sleepTime <= 60.0f,
            "fluid sleep time must be above 0 and at most 60 seconds");
    require(f, workers >= 0 && workers <= 16, "workers must be 0 (as the machine allows) to 16");
    require(f, fluid.substeps >= 1 && fluid.substeps <= 8, "fluid substeps must be 1 to 8");
    require(f, fluid.relaxIterations >= 1 && fluid.relaxIterations <= 8, "fluid relax iterations must be 1 to 8");
    return f;
}

// A count set by the scene wins whatever the store size. With workers at 0, a store of 200 gets 1
// thread, while a store of 1000 gets 4 on eight cores and 2 on two.
int WaterSettings::workerCount() const {
    if (workers > 0) return workers;
    constexpr int kStoreForWorkers = 1000, kMostWorkers = 4;
    return storeSize < kStoreForWorkers ? 1 : std::min(kMostWorkers, WorkerPool::cores());
}

}  // namespace Mivo::platform::water
