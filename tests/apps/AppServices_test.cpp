#include "apps/wiring/AppServices.h"

#include <gtest/gtest.h>

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/http/HttpClient.h>
#include <mivo/platform/render/DesktopAppControl.h>
#include <mivo/platform/ui/WidgetOverlayHost.h>
#include "tests/support/TempDir.h"

namespace {

using Mivo::sandbox::adnetworks::wiredSandbox;

// The game's services come up together and go together: while the app runs the SDK
// finds an HTTP client, the sandbox networks behind the ad networks' clients and the
// desktop's app control; once it ends, nothing it made is still wired.
TEST(AppServicesTest, WiresEveryServiceAtTheStartAndUnwiresThemAllAtTheEnd) {
    testsupport::TempDir dir;
    Mivo::platform::AppConfig config;
    config.set("data_dir", (dir / "data").string());
    config.set("asset_dir", (dir / "assets").string());
    {
        apps::AppServices services(config, {}, apps::AppServices::Options{/*headless*/ true});
        EXPECT_NE(Mivo::platform::http::wiredHttpClient(), nullptr);
        ASSERT_NE(wiredSandbox(), nullptr);
        EXPECT_EQ(wiredSandbox().get(), &services.adNetworks());
        EXPECT_TRUE(services.adNetworks().clock()->isManual()) << "headless: the networks run on game time";
        EXPECT_NE(dynamic_cast<Mivo::platform::render::DesktopAppControl*>(Mivo::platform::services().app.get()), nullptr);
        EXPECT_EQ(Mivo::platform::services().device.dataFolder, dir / "data");

        Mivo::platform::scene::Engine engine;
        services.addSystems(engine);
        EXPECT_NE(dynamic_cast<Mivo::platform::ui::WidgetOverlayHost*>(Mivo::platform::services().overlays.get()), nullptr);
    }
    EXPECT_EQ(Mivo::platform::http::wiredHttpClient(), nullptr);
    EXPECT_EQ(wiredSandbox(), nullptr);
    EXPECT_EQ(dynamic_cast<Mivo::platform::render::DesktopAppControl*>(Mivo::platform::services().app.get()), nullptr);
}

}  // namespace
