#include <mivo/adnetworks/NoAdNetworks.h>

namespace Mivo::adnetworks {
// Named rather than anonymous: NoAdNetworks::Clients holds these by value, and a unity build
// sees this file as included text, where GCC refuses members of internal-linkage types.
namespace idle {

struct NoBanner final : topon::BannerClient {
    // The listener pointer is dropped, not stored. Nothing here can call it later, so
    // clearListener has nothing to undo and the order of the two calls does not matter.
    void setListener(topon::BannerListener*) override {}
    void clearListener(const topon::BannerListener*) override {}
    void loadBannerAd(const std::optional<std::string>&, const topon::BannerExtras&) override {}
    void showBannerAd(const std::optional<std::string>&, topon::BannerPosition) override {}
    void removeBannerAd(const std::optional<std::string>&) override {}
};

struct NoInterstitial final : topon::InterstitialClient {
    void setListener(topon::InterstitialListener*) override {}
    void clearListener(const topon::InterstitialListener*) override {}
    // Returns without telling the listener anything, not even a failure. Code that waits for a
    // load result before it goes on will keep waiting.
    void loadInterstitialAd(const std::optional<std::string>&, const topon::Extras&) override {}
    void showInterstitialAd(const std::optional<std::string>&) override {}
};

struct NoRewardedVideo final : topon::RewardedVideoClient {
    void setListener(topon::RewardedVideoListener*) override {}
    void clearListener(const topon::RewardedVideoListener*) override {}
    void loadVideoAd(const std::optional<std::string>&, const topon::Extras&) override {}
    void showVideoAd(const std::optional<std::string>&) override {}
};

struct NoTopOn final : topon::TopOnSdk {
    void setChannel(const std::optional<std::string>&) override {}
    void setLogDebug(bool) override {}
    void initSDK(const std::optional<std::string>&, const std::optional<std::string>&) override {}
    // The reference points at a member of this object, so repeated calls give the same client and
    // it lives exactly as long as the NoTopOn that holds it.
    topon::BannerClient& banner() override { return m_banner; }
    topon::InterstitialClient& interstitial() override { return m_interstitial; }
    topon::RewardedVideoClient& rewardedVideo() override { return m_rewarded; }

    NoBanner m_banner;
    NoInterstitial m_interstitial;
    NoRewardedVideo m_rewarded;
};

// The events of an AdMob ad object that never raises any.
struct NoAdEvents {
    // Real event objects are needed because the accessors return references: a caller must have
    // something to subscribe to even though nothing fires. One set serves all three ad kinds;
    // failedToShow and reward are handed out by the rewarded ad alone.
    admob::AdEvent<admob::EventArgs> loaded, opening, closed, leaving;
    admob::AdEvent<admob::AdErrorEventArgs> failedToLoad, failedToShow;
    admob::AdEvent<admob::Reward> reward;
};

struct NoBannerView final : admob::BannerView {
    admob::AdEvent<admob::EventArgs>& onAdLoaded() override { return e.loaded; }
    admob::AdEvent<admob::AdErrorEventArgs>& onAdFailedToLoad() override { return e.failedToLoad; }
    admob::AdEvent<admob::EventArgs>& onAdOpening() override { return e.opening; }
    admob::AdEvent<admob::EventArgs>& onAdClosed() override { return e.closed; }
    admob::AdEvent<admob::EventArgs>& onAdLeavingApplication() override { return e.leaving; }
    void loadAd(const admob::AdRequest&) override {}
    void destroy() override {}
    // Held by value, so each view has its own events and handlers added to one ad object never mix
    // with those of another. References from the accessors end with the object.
    NoAdEvents e;
};

struct NoInterstitialAd final : admob::InterstitialAd {
    admob::AdEvent<admob::EventArgs>& onAdLoaded() override { return e.loaded; }
    admob::AdEvent<admob::AdErrorEventArgs>& onAdFailedToLoad() override { return e.failedToLoad; }
    admob::AdEvent<admob::EventArgs>& onAdOpening() override { return e.opening; }
    admob::AdEvent<admob::EventArgs>& onAdClosed() override { return e.closed; }
    admob::AdEvent<admob::EventArgs>& onAdLeavingApplication() override { return e.leaving; }
    void loadAd(const admob::AdRequest&) override {}
    // Stays false even after loadAd, so a caller that checks before it shows never reaches show.
    bool isLoaded() const override { return false; }
    void show() override {}
    void destroy() override {}
    NoAdEvents e;
};

struct NoRewardedAd final : admob::RewardedAd {
    admob::AdEvent<admob::EventArgs>& onAdLoaded() override { return e.loaded; }
    admob::AdEvent<admob::AdErrorEventArgs>& onAdFailedToLoad() override { return e.failedToLoad; }
    admob::AdEvent<admob::EventArgs>& onAdOpening() override { return e.opening; }
    admob::AdEvent<admob::AdErrorEventArgs>& onAdFailedToShow() override { return e.failedToShow; }
    admob::AdEvent<admob::Reward>& onUserEarnedReward() override { return e.reward; }
    admob::AdEvent<admob::EventArgs>& onAdClosed() override { return e.closed; }
    void loadAd(const admob::AdRequest&) override {}
    // Matches the silent loadAd: no loaded event is raised, and a caller that polls instead learns
    // the same thing.
    bool isLoaded() const override { return false; }
    void show() override {}
    void destroy() override {}
    NoAdEvents e;
};

struct NoAdmob final : admob::AdmobSdk {
    // The callback is discarded without being called. Work that a caller puts inside it, such as
    // the first load, does not run.
    void initialize(InitializationCallback) override {}
    std::shared_ptr<admob::BannerView> createBannerView(const std::optional<std::string>&, admob::AdSize,
                                                        admob::AdPosition) override {
        // Returns a fresh object rather than null, so the caller can subscribe, load and destroy
        // without a special case. The unit id, size and position are ignored.
        return std::make_shared<NoBannerView>();
    }
    std::shared_ptr<admob::InterstitialAd> createInterstitialAd(const std::optional<std::string>&) override {
        return std::make_shared<NoInterstitialAd>();
    }
    std::shared_ptr<admob::RewardedAd> createRewardedAd(const std::optional<std::string>&) override {
        // Each call makes a separate ad, owned by the caller through the shared pointer; NoAdmob
        // keeps no reference to it.
        return std::make_shared<NoRewardedAd>();
    }
};

struct NoVideo final : video::VideoSdk {
    void initialize(const std::optional<std::string>&, bool) override {}
    // Answers false for every placement, including an absent one, and whether or not initialize
    // was called.
    bool isReady(const std::optional<std::string>&) override { return false; }
    void show(const std::optional<std::string>&) override {}
    // Keeps no list of listeners, so adding one twice or removing one that was never added has no
    // effect.
    void addListener(video::VideoListener*) override {}
    void removeListener(video::VideoListener*) override {}
    void bannerSetPosition(video::BannerPosition) override {}
    void bannerLoad(const std::optional<std::string>&, video::BannerLoadOptions) override {}
    void bannerShow(const std::optional<std::string>&, video::BannerOptions) override {}
    void bannerHide(bool) override {}
};

}  // namespace idle

struct NoAdNetworks::Clients {
    idle::NoTopOn topon;
    idle::NoAdmob admob;
    idle::NoVideo video;
};

NoAdNetworks::NoAdNetworks() : m_clients(std::make_unique<Clients>()) {}
// Defaulted here, where Clients is complete, because std::unique_ptr needs the full type to delete
// it.
NoAdNetworks::~NoAdNetworks() = default;

// The reference stays valid only while this NoAdNetworks lives, so a caller that stores it must
// also hold on to the owner.
topon::TopOnSdk& NoAdNetworks::topon() { return m_clients->topon; }
admob::AdmobSdk& NoAdNetworks::admob() { return m_clients->admob; }
video::VideoSdk& NoAdNetworks::video() { return m_clients->video; }

}  // namespace Mivo::adnetworks
