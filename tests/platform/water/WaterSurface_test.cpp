#include <mivo/platform/water/WaterSurface.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include <mivo/platform/water/WaterKit.h>
#include "tests/support/TempDir.h"

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace watersurfacetest {

using namespace Mivo::platform::water;

TEST(WaterSurfaceTest, DrawsTheDropsInPlayAsOneBodyAndWritesAPng) {
    Mivo::platform::physics::PhysicsWorld world;
    WaterSettings s;
    s.storeSize = 100;
    s.releaseWidth = 1.6f;
    WaterKit kit(world, s);
    kit.fullRelease();
    WaterView view;
    view.worldMin = {-2.0f, -1.0f};
    view.worldMax = {2.0f, 3.0f};
    view.width = view.height = 200;
    WaterSurface surface;

    const RgbaImage& layer = surface.render(kit, view);
    // The block from the spawner at (0, 0) up to about 1.4: water, with no gaps between drops.
    for (float y : {0.1f, 0.5f, 1.0f})
        for (float x : {-0.6f, -0.25f, 0.0f, 0.3f, 0.6f}) {
            const Rgba c = layer.at(static_cast<int>(view.toPixelX(x)), static_cast<int>(view.toPixelY(y)));
            EXPECT_GT(c.a, 200) << x << "," << y;
            EXPECT_GT(c.b, c.r);
        }
    EXPECT_EQ(layer.at(10, 10).a, 0);  // far from the water
    EXPECT_EQ(layer.at(static_cast<int>(view.toPixelX(1.5f)), static_cast<int>(view.toPixelY(0.5f))).a, 0);

    // Drops out of play are not drawn.
    for (DropId d = 0; d < 100; ++d) kit.setActive(d, false);
    const RgbaImage& empty = surface.render(kit, view);
    EXPECT_EQ(empty.at(static_cast<int>(view.toPixelX(0.0f)), static_cast<int>(view.toPixelY(0.5f))).a, 0);

    testsupport::TempDir dir;
    RgbaImage image(view.width, view.height, {250, 245, 230, 255});
    kit.reset();
    kit.fullRelease();
    surface.drawOver(kit, view, image);
    const auto path = dir.path() / "water.png";
    ASSERT_TRUE(image.savePng(path));
    // A PNG signature, then the header chunk with the width and height.
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bytes[19], 200);  // width, big-endian
    EXPECT_EQ(bytes[23], 200);  // height
}

}  // namespace watersurfacetest
