#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "advertisement/AdvertBaseController.h"
#include "advertisement/AdvertControllerFactory.h"
#include <mivo/advertisement/AdvertFailureListener.h>
#include <mivo/advertisement/AdvertListener.h>

namespace testsupport {

// A network controller without a network, for placement and facade tests: it is
// ready when the test says so, counts its calls, and its network events are raised
// by the test.
class FakeController final : public Mivo::advertisement::AdvertBaseController {
public:
    FakeController(const Mivo::Json& cfg, int type, std::string source, bool debug);

    bool load(const Mivo::advertisement::SceneObjectRef& o, const ListenerRef& l) override;
    bool Loaded() override;
    bool show(const Mivo::advertisement::SceneObjectRef& o, const ListenerRef& l) override;
    bool loadAndShow(const Mivo::advertisement::SceneObjectRef& o, const ListenerRef& l) override;
    bool close() override;

    // The network has an ad: the base hears it.
    void networkLoaded() { ready = true; baseOnLoaded(); }
    void networkShowed() { baseOnShowed(); }
    void networkClicked() { baseOnClicked(); }
    void networkRewarded() { baseOnRewarded("reward"); }
    void networkError(const std::string& e) { ready = false; baseOnError(e); }
    // A network event that says what failed.
    void networkLoadError(const std::string& e) { ready = false; baseOnLoadError(e); }
    void networkShowError(const std::string& e) { ready = false; baseOnShowError(e); }
    void networkFinished() { baseOnFinish("closed"); }

    std::optional<std::string> id() const { return ID(); }

    bool ready = false;
    // A loaded unit whose network refuses the show.
    bool refuseShow = false;
    // When 0 or more: Loaded answers as `ready` this many more times, then the ad has
    // expired (false): an ad that runs out between a placement's check and its walk.
    int expiresAfterReads = -1;
    int loads = 0;
    int shows = 0;
    int closes = 0;
    int loadAndShows = 0;

    // Makes fake controllers for the three networks' sources and their ad types, as the
    // real factory does; wire it with Mivo::testing::Access::setControllerMaker.
    static Mivo::advertisement::AdvertControllerFactory::Result make(const std::string& source, int type,
                                                                     const Mivo::Json& cfg,
                                                                     const std::optional<std::string>& appName,
                                                                     const std::optional<std::string>& appDesc,
                                                                     bool ifDebug);
};

// Records what a placement tells its listener.
class RecordingAdvertListener : public Mivo::advertisement::AdvertListener {
public:
    void onAdLoaded(int type, const std::string& p) override { add("loaded", type, p); }
    void onAdShowed(int type, const std::string& p) override { add("showed", type, p); }
    void onAdClicked(int type, const std::string& p) override { add("clicked", type, p); }
    void onAdRewarded(int type, const std::string& p) override { add("rewarded", type, p); }
    void onAdError(int type, const std::string& p, const std::optional<std::string>& e) override {
        add("error " + e.value_or(""), type, p);
    }
    void onAdFinished(int type, const std::string& p) override { add("finished", type, p); }
    std::vector<std::string> heard;

private:
    void add(const std::string& what, int type, const std::string& p) {
        heard.push_back(what + " " + std::to_string(type) + " " + p);
    }
};

// A listener that also hears its placement's failures, recorded beside the rest as
// "load failed <type> <placement> <network> <unit id> <message>".
class RecordingFailureListener : public RecordingAdvertListener, public Mivo::advertisement::AdvertFailureListener {
public:
    void onAdLoadFailed(int type, const std::string& p, const Mivo::advertisement::AdvertFailure& f) override {
        failed("load failed", type, p, f);
    }
    void onAdShowFailed(int type, const std::string& p, const Mivo::advertisement::AdvertFailure& f) override {
        failed("show failed", type, p, f);
    }

private:
    void failed(const std::string& what, int type, const std::string& p, const Mivo::advertisement::AdvertFailure& f) {
        heard.push_back(what + " " + std::to_string(type) + " " + p + " " + f.network + " " + f.unitId.value_or("-") +
                        " " + f.message.value_or("-"));
    }
};

}  // namespace testsupport
