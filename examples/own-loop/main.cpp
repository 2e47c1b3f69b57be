// A game on a frame loop of its own: no scene, no components, none of the engine. It runs
// a terminal loop of about 60 frames a second and hands each frame to the SDK through its
// one per-frame call, Mivo::MIVOManager::update. Its listener is a plain object of its
// own, handed to the calls that take a listener. It loads and shows the level-end
// interstitial, then loads the banner, one unit of which the sandbox is told not to fill,
// hears that unit's failure and hides the banner. It exits 0 once every callback came, 1
// when one did not come within 30 seconds.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

#include <mivo/MIVOManager.h>
#include <mivo/Version.h>
#include <mivo/advertisement/AdvertFailureListener.h>
#include <mivo/advertisement/AdvertListener.h>
#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Services.h>
#include <mivo/desktop/DesktopServices.h>
#include <mivo/sandbox/adnetworks/AdNetworks.h>

namespace {

using Clock = std::chrono::steady_clock;

// The game's listener: it hears the placements it is handed to, and their units' failures.
// Called on the game's thread, inside MIVOManager::update.
class GameListener final : public Mivo::advertisement::AdvertListener,
                           public Mivo::advertisement::AdvertFailureListener {
public:
    void onAdLoaded(int, const std::string& position) override { heard("onAdLoaded", position); }
    void onAdShowed(int, const std::string& position) override { heard("onAdShowed", position); }
    void onAdClicked(int, const std::string& position) override { heard("onAdClicked", position); }
    void onAdRewarded(int, const std::string& position) override { heard("onAdRewarded", position); }
    void onAdError(int, const std::string& position, const std::optional<std::string>&) override {
        heard("onAdError", position);
    }
    void onAdFinished(int, const std::string& position) override { heard("onAdFinished", position); }
    void onAdLoadFailed(int, const std::string& position, const Mivo::advertisement::AdvertFailure& f) override {
        failed("onAdLoadFailed", position, f);
    }
    void onAdShowFailed(int, const std::string& position, const Mivo::advertisement::AdvertFailure& f) override {
        failed("onAdShowFailed", position, f);
    }

    bool has(const std::string& callback, const std::string& position) const {
        return m_heard.count(callback + " " + position) > 0;
    }

private:
    void heard(const std::string& callback, const std::string& position) {
        std::printf("own-loop: %s %s\n", callback.c_str(), position.c_str());
        m_heard.insert(callback + " " + position);
    }
    void failed(const std::string& callback, const std::string& position, const Mivo::advertisement::AdvertFailure& f) {
        std::printf("own-loop: %s %s, %s unit %s: %s\n", callback.c_str(), position.c_str(), f.network.c_str(),
                    f.unitId.value_or("").c_str(), f.message.value_or("").c_str());
        m_heard.insert(callback + " " + position);
    }
    std::set<std::string> m_heard;
};

// The game's frame loop, run until `done` holds or 30 seconds have passed.
class FrameLoop {
public:
    explicit FrameLoop(Mivo::sandbox::adnetworks::AdNetworks& networks) : m_networks(networks) {}

    template <class Done>
    bool runUntil(const char* waitingFor, Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (Clock::now() > deadline) {
                std::printf("own-loop: %s did not come within 30 seconds\n", waitingFor);
                return false;
            }
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    }

private:
    void frame() {
        // The ad networks' own per-frame work (the sandbox's video network delivers here),
        // then the SDK's: the callbacks of this frame reach the listener inside update.
        m_networks.update();
        Mivo::MIVOManager::update(std::chrono::duration<double>(Clock::now() - m_start).count());
    }
    Mivo::sandbox::adnetworks::AdNetworks& m_networks;
    const Clock::time_point m_start = Clock::now();
};

}  // namespace

int main() {
    std::printf("own-loop on Mivo %s\n", MIVO_VERSION_STRING);
    const auto data = std::filesystem::temp_directory_path() / ("own-loop-" + std::to_string(::getpid()));

    Mivo::platform::AppConfig config;
    config.set("data_dir", data.string());
    config.set("asset_dir", OWN_LOOP_ASSET_DIR);
    Mivo::platform::wire(Mivo::desktop::desktopServices(config, Mivo::platform::embeddedResourceTable()));
    auto networks = std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>();
    // The banner's TopOn unit finds no fill: its failure is what the listener hears.
    networks->configureUnit("TopOn", "b5f0c0ffee0201", R"({"fill": false, "errorCode": 4001, "error": "No fill"})");
    Mivo::adnetworks::wireAdNetworks(networks);

    FrameLoop loop(*networks);
    const auto listener = std::make_shared<GameListener>();
    const Mivo::MIVOManager::SceneObjectRef noObject;  // the game has no scene objects
    const std::string interstitial = Mivo::MIVOManager::AD_LEVELEND_INTERTISITIAL;
    const std::string banner = "banner_position";

    bool ok = Mivo::MIVOManager::init();
    ok = ok && Mivo::MIVOManager::loadAdvertment(interstitial, noObject, listener) &&
         loop.runUntil("onAdLoaded", [&] { return listener->has("onAdLoaded", interstitial); });
    ok = ok && Mivo::MIVOManager::showAdvertment(interstitial, noObject, listener) &&
         loop.runUntil("onAdFinished", [&] { return listener->has("onAdFinished", interstitial); }) &&
         listener->has("onAdShowed", interstitial);
    ok = ok && Mivo::MIVOManager::loadAdvertment(banner, noObject, listener) &&
         loop.runUntil("onAdLoadFailed", [&] { return listener->has("onAdLoadFailed", banner); }) &&
         Mivo::MIVOManager::hideAdvertment(banner);
    std::printf("own-loop: %s\n", ok ? "every callback came" : "a callback did not come");

    // And let go in reverse.
    networks->shutdown();
    Mivo::MIVOManager::shutdown();
    Mivo::adnetworks::wireAdNetworks(nullptr);
    Mivo::platform::wire(Mivo::platform::Services{});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return ok ? 0 : 1;
}
