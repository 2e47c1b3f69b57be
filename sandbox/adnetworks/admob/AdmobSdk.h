#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sandbox/adnetworks/SandboxNetwork.h"
#include "sandbox/adnetworks/admob/BannerView.h"
#include "sandbox/adnetworks/admob/InterstitialAd.h"
#include "sandbox/adnetworks/admob/RewardedAd.h"
#include "platform/core/MainThreadQueue.h"

namespace platform::adnetworks::admob {

// The AdMob client SDK, as a sandbox: its start and its three kinds of ad
// object. Ad events come from the SDK's own worker thread; the start's
// completion comes on the main thread, through the main-thread queue.
// Ads load whether or not the SDK was started: it starts itself on the first request.
class AdmobSdk final : public SandboxNetwork {
public:
    static constexpr const char* kSourceName = "Admob";
    // The publisher of AdMob's public test ad units.
    static constexpr const char* kTestUnitPrefix = "ca-app-pub-3940256099942544/";

    using InitializationCallback = std::function<void(const InitializationStatus&)>;

    explicit AdmobSdk(std::shared_ptr<SandboxClock> clock = nullptr, std::shared_ptr<AdPresenter> presenter = nullptr,
                      std::shared_ptr<MainThreadQueue> mainQueue = nullptr);
    ~AdmobSdk() override;

    // `onComplete` runs on the main thread, once per call, with the start status.
    void initialize(InitializationCallback onComplete);

    std::shared_ptr<BannerView> createBannerView(const std::optional<std::string>& unitId, AdSize size,
                                                 AdPosition position);
    std::shared_ptr<InterstitialAd> createInterstitialAd(const std::optional<std::string>& unitId);
    std::shared_ptr<RewardedAd> createRewardedAd(const std::optional<std::string>& unitId);

    bool initialized() const { return m_initialized.load(); }
    static bool isTestUnit(const std::optional<std::string>& unitId);

private:
    std::string nextLabel(const char* kind);

    std::shared_ptr<MainThreadQueue> m_mainQueue;
    std::atomic<std::uint64_t> m_lastSerial{0};
    std::atomic<bool> m_initialized{false};
};

}  // namespace platform::adnetworks::admob
