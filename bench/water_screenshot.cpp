// Draws the measuring scene after some seconds of water, as a PNG.
//   water_screenshot OUT.png [drops=1000] [seconds=12] [every=0]
// With every > 0 it also writes OUT-<step>.png every that many steps.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WaterBenchScene.h"
#include "platform/water/SceneSketch.h"
#include "platform/water/WaterSurface.h"

using namespace platform::water;

namespace {

void shoot(waterbench::BoxScene& scene, const std::string& path) {
    WaterView view;
    view.worldMin = {-5.6f, -0.6f};
    view.worldMax = {5.6f, 11.0f};
    view.width = 720;
    view.height = static_cast<int>(720.0f * (view.worldMax.y - view.worldMin.y) / (view.worldMax.x - view.worldMin.x));
    RgbaImage image(view.width, view.height);
    SceneSketch::drawSky(image, {246, 241, 228, 255}, {222, 214, 196, 255});
    WaterSurface surface;
    surface.drawOver(*scene.kit, view, image);
    SceneSketch::drawColliders(scene.world, view, image);
    image.savePng(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: water_screenshot OUT.png [drops] [seconds] [every]\n");
        return 2;
    }
    const std::string out = argv[1];
    const int drops = argc > 2 ? std::atoi(argv[2]) : 1000;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 12.0;
    const int every = argc > 4 ? std::atoi(argv[4]) : 0;
    WaterSettings settings;
    auto tune = [](const char* name, float& value) {
        if (const char* v = std::getenv(name)) value = static_cast<float>(std::atof(v));
    };
    tune("WATER_K", settings.fluid.stiffness);
    tune("WATER_KNEAR", settings.fluid.nearStiffness);
    tune("WATER_COHESION", settings.fluid.cohesion);
    tune("WATER_VISC", settings.fluid.viscosity);
    tune("WATER_DAMP", settings.fluid.damping);
    tune("WATER_SMOOTH", settings.fluid.smoothing);
    tune("WATER_SPACING", settings.fluid.spacing);
    if (const char* v = std::getenv("WATER_ITER")) settings.fluid.relaxIterations = std::atoi(v);
    waterbench::BoxScene scene(drops, settings);
    scene.kit->fullRelease();
    const int steps = static_cast<int>(seconds * 60.0);
    double total = 0.0, worst = 0.0;
    for (int s = 1; s <= steps; ++s) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.world.step();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total += ms;
        worst = std::max(worst, ms);
        if (every > 0 && s % every == 0) shoot(scene, out.substr(0, out.size() - 4) + "-" + std::to_string(s) + ".png");
        if (s % 60 == 0) {
            int outside = 0;
            float top = -1e9f;
            double speed = 0.0;
            for (auto d : scene.kit->activeDrops()) {
                const auto p = scene.kit->position(d);
                if (p.x < -5.0f || p.x > 5.0f || p.y < 0.0f || p.y > 22.0f) ++outside;
                top = std::max(top, p.y);
                speed += static_cast<double>(scene.kit->velocity(d).length());
            }
            speed /= drops;
            std::printf("t=%5.1fs  mean %.3f ms  worst %.3f ms  pairs/drop %.2f  outside %d  top %.2f  speed %.3f\n", s / 60.0,
                        total / 60.0, worst, static_cast<double>(scene.kit->lastPairCount()) / drops, outside, static_cast<double>(top), speed);
            total = 0.0;
            worst = 0.0;
        }
    }
    shoot(scene, out);
    return 0;
}
