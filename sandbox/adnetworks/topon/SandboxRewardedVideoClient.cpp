/*
 * Passes rewarded-video calls on to the shared TopOnSandbox, where loads and shows are drawn,
 * scheduled and reported to the rewarded listener slot.
 */
#include <mivo/sandbox/adnetworks/topon/SandboxRewardedVideoClient.h>

#include <mivo/sandbox/adnetworks/topon/TopOnSandbox.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {

// Only whether a listener was given is recorded, not its address, so the recorded text is the same
// from run to run.
void SandboxRewardedVideoClient::setListener(RewardedVideoListener* listener) {
    m_sandbox->core().recorder().call("rewardedVideo.setListener", {listener ? "listener" : "null"});
    m_sandbox->rewardedVideoListener().set(listener);
}

void SandboxRewardedVideoClient::clearListener(const RewardedVideoListener* listener) {
    m_sandbox->rewardedVideoListener().clear(listener);
}

void SandboxRewardedVideoClient::loadVideoAd(const std::optional<std::string>& placementId, const Extras& extras) {
    m_sandbox->loadVideo(placementId, extras);
}

void SandboxRewardedVideoClient::showVideoAd(const std::optional<std::string>& placementId) { m_sandbox->showVideo(placementId); }

}  // namespace Mivo::sandbox::adnetworks::topon
