// The camera's field: on every portrait screen it shows whole, as large as it fits, in
// the band the screen's controls leave free.
#include <gtest/gtest.h>

#include <mivo/platform/scene/Camera2D.h>
#include <mivo/platform/scene/UiRect.h>

// A namespace of its own, not an anonymous one: its using-declarations stay out of the other
// test files of a unity build.
namespace camera2dtest {

using Mivo::platform::scene::Camera2D;
using Mivo::platform::scene::Vec2;

TEST(Camera2DTest, TheFieldShowsWholeBetweenTheControlsOnEveryScreen) {
    Camera2D camera;
    camera.field = Camera2D::Field{{-5.0f, -6.0f}, {5.0f, 7.0f}, 200.0f, 150.0f};
    struct Screen {
        int w, h;
    };
    // 3:4, 9:16, 9:19.5, 9:21, and a small window.
    for (const Screen s : {Screen{768, 1024}, Screen{540, 960}, Screen{540, 1170}, Screen{720, 1680}, Screen{270, 480}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const Camera2D view = camera.fittedTo(s.w, s.h);
        EXPECT_FALSE(view.field.has_value());
        const float scale = Mivo::platform::scene::uiReferenceScale(s.w, s.h);
        const float top = 200.0f * scale, bottom = static_cast<float>(s.h) - 150.0f * scale;
        const Vec2 a = view.worldToScreen({-5.0f, 7.0f}, s.w, s.h);  // top left
        const Vec2 b = view.worldToScreen({5.0f, -6.0f}, s.w, s.h);  // bottom right
        constexpr float kPixel = 0.5f;
        EXPECT_GE(a.x, -kPixel);
        EXPECT_LE(b.x, static_cast<float>(s.w) + kPixel);
        EXPECT_GE(a.y, top - kPixel);
        EXPECT_LE(b.y, bottom + kPixel);
        // As large as it fits: it spans the screen's width or the free band's height.
        const bool fullWidth = std::abs(b.x - a.x - static_cast<float>(s.w)) < 1.0f;
        const bool fullBand = std::abs(b.y - a.y - (bottom - top)) < 1.0f;
        EXPECT_TRUE(fullWidth || fullBand) << a.x << "," << a.y << " " << b.x << "," << b.y;
        // Centred in whichever way it has room to spare.
        EXPECT_NEAR((a.x + b.x) * 0.5f, static_cast<float>(s.w) * 0.5f, kPixel);
        EXPECT_NEAR((a.y + b.y) * 0.5f, (top + bottom) * 0.5f, kPixel);
    }
}

TEST(Camera2DTest, WithoutAFieldTheCameraStaysAsItIs) {
    Camera2D camera;
    camera.center = {1.0f, 2.0f};
    camera.height = 12.0f;
    const Camera2D view = camera.fittedTo(768, 1024);
    EXPECT_EQ(view.center.x, 1.0f);
    EXPECT_EQ(view.center.y, 2.0f);
    EXPECT_EQ(view.height, 12.0f);
}

}  // namespace camera2dtest
