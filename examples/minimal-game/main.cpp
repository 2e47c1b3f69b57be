// A minimal game on the Mivo SDK: it wires the desktop's services, starts the SDK on
// the sandbox ad networks, loads and shows the level-end interstitial and prints every
// callback. It exits 0 once the ad has loaded, shown and finished, 1 when a callback
// did not come within 30 seconds.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include <mivo/MIVOManager.h>
#include <mivo/Version.h>
#include <mivo/advertisement/AdvertListener.h>
#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/desktop/DesktopServices.h>
#include <mivo/desktop/AdNetworkPump.h>
#include <mivo/sandbox/adnetworks/AdNetworks.h>

namespace {

// Hears the placements it is handed to; a component, so the ad calls can find it on
// the game's scene object. Called on the main thread, in the frame.
class PrintingListener final : public Mivo::platform::scene::Component, public Mivo::advertisement::AdvertListener {
public:
    void onAdLoaded(int type, const std::string& position) override { heard("onAdLoaded", type, position, m_loaded); }
    void onAdShowed(int type, const std::string& position) override { heard("onAdShowed", type, position, m_showed); }
    void onAdClicked(int type, const std::string& position) override { heard("onAdClicked", type, position, m_other); }
    void onAdRewarded(int type, const std::string& position) override { heard("onAdRewarded", type, position, m_other); }
    void onAdError(int type, const std::string& position, const std::optional<std::string>& error) override {
        std::printf("minimal-game: onAdError %s (type %d): %s\n", position.c_str(), type, error.value_or("").c_str());
    }
    void onAdFinished(int type, const std::string& position) override { heard("onAdFinished", type, position, m_finished); }

    bool loaded() const { return m_loaded; }
    bool showed() const { return m_showed; }
    bool finished() const { return m_finished; }

private:
    static void heard(const char* callback, int type, const std::string& position, bool& flag) {
        std::printf("minimal-game: %s %s (type %d)\n", callback, position.c_str(), type);
        flag = true;
    }
    bool m_loaded = false, m_showed = false, m_finished = false, m_other = false;
};

// Runs frames at 60 a second until `done` or 30 seconds have passed.
template <class Done>
bool runUntil(Mivo::platform::scene::Engine& engine, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return true;
}

}  // namespace

int main() {
    std::printf("minimal-game on Mivo %s\n", MIVO_VERSION_STRING);
    const auto data = std::filesystem::temp_directory_path() / ("minimal-game-" + std::to_string(::getpid()));

    // The services, in order: the platform's, then the ad networks behind their clients.
    Mivo::platform::AppConfig config;
    config.set("data_dir", data.string());
    config.set("asset_dir", MINIMAL_GAME_ASSET_DIR);
    Mivo::platform::wire(Mivo::desktop::desktopServices(config, Mivo::platform::embeddedResourceTable()));
    auto networks = std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>();
    Mivo::adnetworks::wireAdNetworks(networks);

    // The engine and the one system the ad networks need in the frame.
    Mivo::platform::scene::Engine engine;
    engine.addSystem(std::make_shared<Mivo::desktop::AdNetworkPump>(networks, nullptr));
    Mivo::platform::scene::SceneObject& game = engine.createObject("Game");
    auto& listener = game.addComponent<PrintingListener>();
    const Mivo::advertisement::SceneObjectRef self(game.shared_from_this());

    bool ok = Mivo::MIVOManager::init();
    const std::string placement = Mivo::MIVOManager::AD_LEVELEND_INTERTISITIAL;
    ok = ok && Mivo::MIVOManager::loadAdvertment(placement, self) &&
         runUntil(engine, [&] { return listener.loaded(); });
    ok = ok && Mivo::MIVOManager::showAdvertment(placement, self) &&
         runUntil(engine, [&] { return listener.finished(); }) && listener.showed();
    std::printf("minimal-game: %s\n", ok ? "the level-end interstitial loaded, showed and finished"
                                         : "a callback did not come");

    // And let go in reverse.
    networks->shutdown();
    Mivo::adnetworks::wireAdNetworks(nullptr);
    Mivo::platform::wire(Mivo::platform::Services{});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return ok ? 0 : 1;
}
