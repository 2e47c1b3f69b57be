#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/AdmobSdk.h>
#include <mivo/sandbox/adnetworks/SandboxNetwork.h>
#include <mivo/sandbox/adnetworks/admob/SandboxBannerView.h>
#include <mivo/sandbox/adnetworks/admob/SandboxInterstitialAd.h>
#include <mivo/sandbox/adnetworks/admob/SandboxRewardedAd.h>
#include <mivo/platform/core/MainThreadQueue.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {

// The AdMob client SDK's sandbox: its start and its three kinds of ad
// object. Ad events come from the SDK's own worker thread; the start's
// completion comes on the main thread, through the main-thread queue.
// Ads load whether or not the SDK was started: it starts itself on the first request.
class MIVO_EXPORT SandboxAdmobSdk final : public AdmobSdk, public SandboxNetwork {
public:
    explicit SandboxAdmobSdk(std::shared_ptr<SandboxClock> clock = nullptr, std::shared_ptr<AdPresenter> presenter = nullptr,
                      std::shared_ptr<MainThreadQueue> mainQueue = nullptr);
    ~SandboxAdmobSdk() override;

    // `onComplete` runs on the main thread, once per call, with the start status.
    void initialize(InitializationCallback onComplete) override;

    std::shared_ptr<BannerView> createBannerView(const std::optional<std::string>& unitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitialAd(const std::optional<std::string>& unitId) override;
    std::shared_ptr<RewardedAd> createRewardedAd(const std::optional<std::string>& unitId) override;

    bool initialized() const { return m_initialized.load(); }

private:
    std::string nextLabel(const char* kind);

    std::shared_ptr<MainThreadQueue> m_mainQueue;
    std::atomic<std::uint64_t> m_lastSerial{0};
    std::atomic<bool> m_initialized{false};
};

}  // namespace Mivo::sandbox::adnetworks::admob
