#include "apps/wiring/AppServices.h"

#include <gtest/gtest.h>

#include "platform/adnetworks/AdNetworkClients.h"
#include "platform/core/Services.h"
#include "platform/http/HttpClient.h"
#include "platform/render/DesktopAppControl.h"
#include "platform/ui/WidgetOverlayHost.h"
#include "tests/support/TempDir.h"

namespace {

using platform::adnetworks::wiredSandbox;

// The game's services come up together and go together: while the app runs the SDK
// finds an HTTP client, the sandbox networks behind the ad networks' clients and the
// desktop's app control; once it ends, nothing it made is still wired.
TEST(AppServicesTest, WiresEveryServiceAtTheStartAndUnwiresThemAllAtTheEnd) {
    testsupport::TempDir dir;
    platform::AppConfig config;
    config.set("data_dir", (dir / "data").string());
    config.set("asset_dir", (dir / "assets").string());
    {
        apps::AppServices services(config, {}, apps::AppServices::Options{/*headless*/ true});
        EXPECT_NE(platform::http::wiredHttpClient(), nullptr);
        ASSERT_NE(wiredSandbox(), nullptr);
        EXPECT_EQ(wiredSandbox().get(), &services.adNetworks());
        EXPECT_TRUE(services.adNetworks().clock()->isManual()) << "headless: the networks run on game time";
        EXPECT_NE(dynamic_cast<platform::render::DesktopAppControl*>(platform::services().app.get()), nullptr);
        EXPECT_EQ(platform::services().device.dataFolder, dir / "data");

        platform::scene::Engine engine;
        services.addSystems(engine);
        EXPECT_NE(dynamic_cast<platform::ui::WidgetOverlayHost*>(platform::services().overlays.get()), nullptr);
    }
    EXPECT_EQ(platform::http::wiredHttpClient(), nullptr);
    EXPECT_EQ(wiredSandbox(), nullptr);
    EXPECT_EQ(dynamic_cast<platform::render::DesktopAppControl*>(platform::services().app.get()), nullptr);
}

}  // namespace
