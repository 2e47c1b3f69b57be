#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/advertisement/AdvertListener.h>

namespace game {

// The game's single, persistent link to the advertisement layer. Created with the splash
// scene, the first scene of every start, so it exists before any level can be won: it
// marks itself persistent, keeps itself as the one bridge (a second one, from the splash
// scene loaded again, removes its own object), and starts the SDK. On its first frame it
// preloads the level-end interstitial and the hint's rewarded video.
class Adcontrol : public Mivo::platform::scene::Component {
public:
    // Hears one placement's callbacks and writes one line per callback, and nothing else.
    class Listener : public Mivo::advertisement::AdvertListener {
    public:
        explicit Listener(std::string kind) : m_kind(std::move(kind)) {}
        void onAdLoaded(int type, const std::string& position) override;
        void onAdShowed(int type, const std::string& position) override;
        void onAdClicked(int type, const std::string& position) override;
        void onAdRewarded(int type, const std::string& position) override;
        void onAdError(int type, const std::string& position, const std::optional<std::string>& error) override;
        void onAdFinished(int type, const std::string& position) override;

    private:
        void line(const std::string& what) const;
        std::string m_kind;
    };
    class BannerListener final : public Listener {
    public:
        BannerListener() : Listener("Banner") {}
    };
    class InterListener final : public Listener {
    public:
        InterListener() : Listener("Interstitial") {}
    };
    class RewardListener final : public Listener {
    public:
        RewardListener() : Listener("RewardVideo") {}
    };

    // The one live bridge; absent until the first one is created.
    static Mivo::platform::scene::Handle<Adcontrol> instance;

    void awake() override;
    void start() override;

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void ShowInterstitial();
    void ShowRewardBasedVideo();
    // The level-end interstitial as the shipped configuration paces it (its lowest level, the
    // level ends between two shows, the cooling time): the SDK's paced try for a player who
    // has come as far as `level`. True when it shows. The show's callbacks reach the
    // interstitial's listener, as ShowInterstitial's do.
    bool ShowInterstitialPaced(int level);

private:
    static inline const std::string BANNER_PLACEMENT = "banner_position";
    static inline const std::string INTERSTITIAL_PLACEMENT = "levelend_it";
    static inline const std::string REWARDVIDEO_PLACEMENT = "gethint_rv";
    static inline const std::string TAG = "Adcontrol";

    Mivo::platform::scene::Handle<Mivo::platform::scene::SceneObject> self() const;

    // The SDK's paced try finds its listener on the object it is given: this component on the
    // bridge's object hands every callback on to the interstitial's listener, and once a
    // paced ad has finished asks for the next one, so the next try finds it ready.
    class PacedInterListener final : public Mivo::platform::scene::Component, public Mivo::advertisement::AdvertListener {
    public:
        std::shared_ptr<InterListener> to;
        void onAdLoaded(int t, const std::string& p) override { if (to) to->onAdLoaded(t, p); }
        void onAdShowed(int t, const std::string& p) override { if (to) to->onAdShowed(t, p); }
        void onAdClicked(int t, const std::string& p) override { if (to) to->onAdClicked(t, p); }
        void onAdRewarded(int t, const std::string& p) override { if (to) to->onAdRewarded(t, p); }
        void onAdError(int t, const std::string& p, const std::optional<std::string>& e) override {
            if (to) to->onAdError(t, p, e);
        }
        void onAdFinished(int t, const std::string& p) override;
    };
    Mivo::platform::scene::Handle<Mivo::platform::scene::SceneObject> pacedSelf();

    // Made with the component, before it is placed in its scene; they live as long as it.
    std::shared_ptr<BannerListener> m_bannerListener = std::make_shared<BannerListener>();
    std::shared_ptr<InterListener> m_interListener = std::make_shared<InterListener>();
    std::shared_ptr<RewardListener> m_rewardListener = std::make_shared<RewardListener>();
};

}  // namespace game
