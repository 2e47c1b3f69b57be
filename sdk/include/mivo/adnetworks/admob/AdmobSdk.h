#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <mivo/Export.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>
#include <mivo/adnetworks/admob/BannerView.h>
#include <mivo/adnetworks/admob/InterstitialAd.h>
#include <mivo/adnetworks/admob/RewardedAd.h>

namespace Mivo::adnetworks::admob {

// The AdMob client SDK as the ad code calls it: its start and its three kinds of
// ad object. Ad events come from the SDK's own worker thread; the start's
// completion comes on the main thread. Ads load whether or not the SDK was
// started: it starts itself on the first request.
class MIVO_EXPORT AdmobSdk {
public:
    static constexpr const char* kSourceName = "Admob";
    // The publisher of AdMob's public test ad units.
    static constexpr const char* kTestUnitPrefix = "ca-app-pub-3940256099942544/";

    using InitializationCallback = std::function<void(const InitializationStatus&)>;

    virtual ~AdmobSdk() = default;

    // `onComplete` runs on the main thread, once per call, with the start status.
    virtual void initialize(InitializationCallback onComplete) = 0;

    virtual std::shared_ptr<BannerView> createBannerView(const std::optional<std::string>& unitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitialAd(const std::optional<std::string>& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewardedAd(const std::optional<std::string>& unitId) = 0;

    static bool isTestUnit(const std::optional<std::string>& unitId) {
        return unitId.has_value() && std::string_view(*unitId).substr(0, std::string_view(kTestUnitPrefix).size()) == kTestUnitPrefix;
    }
};

}  // namespace Mivo::adnetworks::admob
