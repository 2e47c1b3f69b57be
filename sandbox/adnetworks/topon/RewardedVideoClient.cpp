/*
 * Passes rewarded-video calls on to the shared TopOnSandbox, so loads, shows and the listener slot
 * live there and not in this client.
 */
#include "sandbox/adnetworks/topon/RewardedVideoClient.h"

#include "sandbox/adnetworks/topon/TopOnSandbox.h"

namespace platform::adnetworks::topon {

// Recorded first, then set; a null listener is passed on as well and shows up as "null".
void RewardedVideoClient::setListener(RewardedVideoListener* listener) {
    m_sandbox->core().recorder().call("rewardedVideo.setListener", {listener ? "listener" : "null"});
    m_sandbox->rewardedVideoListener().set(listener);
}

void RewardedVideoClient::clearListener(const RewardedVideoListener* listener) {
    m_sandbox->rewardedVideoListener().clear(listener);
}

void RewardedVideoClient::loadVideoAd(const std::optional<std::string>& placementId, const Extras& extras) {
    m_sandbox->loadVideo(placementId, extras);
}

void RewardedVideoClient::showVideoAd(const std::optional<std::string>& placementId) { m_sandbox->showVideo(placementId); }

}  // namespace platform::adnetworks::topon
