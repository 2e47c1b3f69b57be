#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/topon/BannerClient.h>
#include <mivo/adnetworks/topon/BannerListener.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {

class TopOnSandbox;

// TopOn's one banner client, shared by everything that shows TopOn banners. Its
// callbacks reach the one listener set last, on the client's worker thread.
class MIVO_EXPORT SandboxBannerClient final : public BannerClient {
public:
    explicit SandboxBannerClient(std::shared_ptr<TopOnSandbox> sandbox) : m_sandbox(std::move(sandbox)) {}

    // Replaces the listener; once this returns the one before is not called again.
    void setListener(BannerListener* listener) override;
    // Clears the listener when it is still `listener` (for a listener that goes away).
    void clearListener(const BannerListener* listener) override;
    // Later exactly one of onBannerLoaded or onBannerLoadFailed.
    void loadBannerAd(const std::optional<std::string>& placementId, const BannerExtras& extras) override;
    // Puts the loaded banner up at that edge, centred; nothing happens when none is loaded.
    void showBannerAd(const std::optional<std::string>& placementId, BannerPosition position) override;
    // Takes the banner off the screen and drops it.
    void removeBannerAd(const std::optional<std::string>& placementId) override;

private:
    std::shared_ptr<TopOnSandbox> m_sandbox;
};

}  // namespace Mivo::sandbox::adnetworks::topon
