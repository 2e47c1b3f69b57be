// Pours the measuring scene (WaterBenchScene.h), prints how the water lies every second and
// draws it at the end as a PNG.
//   water_screenshot OUT.png [drops=1000] [seconds after the pour=10] [every=0]
// With every > 0 it also writes OUT-<step>.png every that many steps.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WaterBenchScene.h"
#include <mivo/platform/water/SceneSketch.h>
#include <mivo/platform/water/WaterSurface.h>

using namespace Mivo::platform::water;

namespace {

// Draws one picture of the scene as it stands, without stepping it. The view reaches 9.5 units
// above the platform base, so its height in the world follows the scene.
void shoot(waterbench::BoxScene& scene, const std::string& path) {
    WaterView view;
    view.worldMin = {-5.6f, -0.6f};
    view.worldMax = {5.6f, scene.platformBase() + 9.5f};
    view.width = 720;
    // The height follows from the width, so that a world unit covers as many pixels up as across:
    // 720 / 11.2 is about 64.3. With a platform base of 2 the view is 12.1 units tall and the
    // picture 777 pixels, the fraction cut off.
    view.height = static_cast<int>(720.0f * (view.worldMax.y - view.worldMin.y) / (view.worldMax.x - view.worldMin.x));
    RgbaImage image(view.width, view.height);
    SceneSketch::drawSky(image, {246, 241, 228, 255}, {222, 214, 196, 255});
    WaterSurface surface;
    surface.drawOver(*scene.kit, view, image);
    // The colliders come last, so they are painted over the sky and the water.
    SceneSketch::drawColliders(scene.world, view, image);
    image.savePng(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: water_screenshot OUT.png [drops] [seconds after the pour] [every]\n");
        return 2;
    }
    const std::string out = argv[1];
    const int drops = argc > 2 ? std::atoi(argv[2]) : 1000;
    const double after = argc > 3 ? std::atof(argv[3]) : 10.0;
    const int every = argc > 4 ? std::atoi(argv[4]) : 0;
    WaterSettings settings;
    // Tuning from the environment, for trying the fluid's settings.
    auto tune = [](const char* name, float& value) {
        // An unset variable leaves the setting's default; text that is not a number reads as 0.
        if (const char* v = std::getenv(name)) value = static_cast<float>(std::atof(v));
    };
    tune("WATER_K", settings.fluid.stiffness);
    tune("WATER_KNEAR", settings.fluid.nearStiffness);
    tune("WATER_VISC", settings.fluid.viscosity);
    tune("WATER_DAMP", settings.fluid.damping);
    tune("WATER_DRAG", settings.fluid.restDrag);
    tune("WATER_FRICTION", settings.surfaceFriction);
    tune("WATER_SLEEP", settings.fluid.sleepSpeed);
    tune("WATER_SLEEP_TIME", settings.fluid.sleepTime);
    if (const char* v = std::getenv("WATER_ITER")) settings.fluid.relaxIterations = std::atoi(v);
    if (const char* v = std::getenv("WATER_SUB")) settings.fluid.substeps = std::atoi(v);
    waterbench::BoxScene scene(drops, settings);
    // The time asked for counts from the end of the pour, so the loop steps through the pour as
    // well.
    const double until = scene.pourSeconds() + after;
    double total = 0.0, worst = 0.0;
    int steps = 0;
    while (scene.clock() < until) {
        const double ms = scene.step() * 1000.0;
        ++steps;
        total += ms;
        worst = std::max(worst, ms);
        // The last four characters of the name make way for the step: pool.png with every = 60
        // gives pool-60.png, then pool-120.png.
        if (every > 0 && steps % every == 0) shoot(scene, out.substr(0, out.size() - 4) + "-" + std::to_string(steps) + ".png");
        // A line comes every 60 steps, and once more at the last step wherever that falls.
        if (steps % 60 == 0 || scene.clock() >= until) {
            const auto f = scene.figures();
            std::printf("t=%5.1fs  mean %.3f ms  worst %.3f ms  speed mean %.4f max %.3f  flipping %d  density %.3f  "
                        "height %.3f  surface sd %.3f r  outside %d  in solid %d  above pool %d  resting %zu\n",
                        scene.clock(), total / 60.0, worst, f.meanSpeed, f.maxSpeed, f.flipping, f.densityRatio, f.height,
                        f.surfaceStd / waterbench::BoxScene::kRadius, f.outside, f.inSolid, f.abovePool, scene.kit->lastRestingCount());
            total = 0.0;
            // Starts over, so each line's worst step is the worst since the line before.
            worst = 0.0;
        }
    }
    shoot(scene, out);
    return 0;
}
