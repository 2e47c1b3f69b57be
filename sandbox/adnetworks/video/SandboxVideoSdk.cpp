/*
 * Thin front of the video sandbox: each public call goes straight to one shared `VideoSandbox`,
 * which holds the placements, banner and listeners. Callbacks do not run inside those calls; they
 * wait in the core's scheduler until `update` pumps it.
 */
#include <mivo/sandbox/adnetworks/video/SandboxVideoSdk.h>

#include <mivo/sandbox/adnetworks/video/VideoSandbox.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::video {

// The base is built before the member, so `corePtr()` already holds the core when the sandbox
// takes it, and both work on the same scheduler. Pumped delivery is what keeps callbacks on the
// thread that calls `update`.
SandboxVideoSdk::SandboxVideoSdk(std::shared_ptr<SandboxClock> clock, std::shared_ptr<AdPresenter> presenter)
    : SandboxNetwork(std::make_shared<SandboxCore>(kSourceName, std::move(clock), SandboxScheduler::Delivery::Pumped,
                                                   std::move(presenter))),
      m_sandbox(std::make_shared<VideoSandbox>(corePtr())) {}

// Runs while `m_sandbox` still exists, since members are destroyed only after this body.
SandboxVideoSdk::~SandboxVideoSdk() { shutdown(); }

void SandboxVideoSdk::initialize(const std::optional<std::string>& gameId, bool testMode) { m_sandbox->initialize(gameId, testMode); }
bool SandboxVideoSdk::isReady(const std::optional<std::string>& placementId) { return m_sandbox->isReady(placementId); }
void SandboxVideoSdk::show(const std::optional<std::string>& placementId) { m_sandbox->show(placementId); }
void SandboxVideoSdk::addListener(VideoListener* listener) { m_sandbox->addListener(listener); }
void SandboxVideoSdk::removeListener(VideoListener* listener) { m_sandbox->removeListener(listener); }
void SandboxVideoSdk::bannerSetPosition(BannerPosition position) { m_sandbox->bannerSetPosition(position); }
void SandboxVideoSdk::bannerLoad(const std::optional<std::string>& placementId, BannerLoadOptions options) {
    m_sandbox->bannerLoad(placementId, std::move(options));
}
void SandboxVideoSdk::bannerShow(const std::optional<std::string>& placementId, BannerOptions options) {
    m_sandbox->bannerShow(placementId, std::move(options));
}
void SandboxVideoSdk::bannerHide(bool destroy) { m_sandbox->bannerHide(destroy); }
// Load answers, retries and listener events all come through here, so a game that stops calling it
// hears nothing more.
std::size_t SandboxVideoSdk::update() { return core().scheduler().pump(); }
bool SandboxVideoSdk::initialized() const { return m_sandbox->initialized(); }
bool SandboxVideoSdk::testMode() const { return m_sandbox->testMode(); }
std::optional<std::string> SandboxVideoSdk::gameId() const { return m_sandbox->gameId(); }
BannerPosition SandboxVideoSdk::bannerPosition() const { return m_sandbox->bannerPosition(); }

}  // namespace Mivo::sandbox::adnetworks::video
