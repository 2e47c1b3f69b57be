/*
 * Connects the public SDK object to the sandbox that does the work. The constructor makes one
 * SandboxCore, hands it to the base class and shares it with the VideoSandbox; after that the
 * methods forward to the sandbox, except update(), which goes straight to the core's scheduler.
 */
#include "sandbox/adnetworks/video/VideoSdk.h"

#include "sandbox/adnetworks/video/VideoSandbox.h"

namespace platform::adnetworks::video {

// The base class is constructed before m_sandbox, so corePtr() already has the core when the
// VideoSandbox is made from it.
VideoSdk::VideoSdk(std::shared_ptr<SandboxClock> clock, std::shared_ptr<AdPresenter> presenter)
    : SandboxNetwork(std::make_shared<SandboxCore>(kSourceName, std::move(clock), SandboxScheduler::Delivery::Pumped,
                                                   std::move(presenter))),
      m_sandbox(std::make_shared<VideoSandbox>(corePtr())) {}

// Runs while m_sandbox and the base class are still alive; both are destroyed only after this
// body.
VideoSdk::~VideoSdk() { shutdown(); }

void VideoSdk::initialize(const std::optional<std::string>& gameId, bool testMode) { m_sandbox->initialize(gameId, testMode); }
bool VideoSdk::isReady(const std::optional<std::string>& placementId) { return m_sandbox->isReady(placementId); }
void VideoSdk::show(const std::optional<std::string>& placementId) { m_sandbox->show(placementId); }
void VideoSdk::addListener(VideoListener* listener) { m_sandbox->addListener(listener); }
void VideoSdk::removeListener(VideoListener* listener) { m_sandbox->removeListener(listener); }
void VideoSdk::bannerSetPosition(BannerPosition position) { m_sandbox->bannerSetPosition(position); }
void VideoSdk::bannerLoad(const std::optional<std::string>& placementId, BannerLoadOptions options) {
    m_sandbox->bannerLoad(placementId, std::move(options));
}
void VideoSdk::bannerShow(const std::optional<std::string>& placementId, BannerOptions options) {
    m_sandbox->bannerShow(placementId, std::move(options));
}
void VideoSdk::bannerHide(bool destroy) { m_sandbox->bannerHide(destroy); }
// Pumps the scheduler, which the constructor set to Pumped delivery, and passes its result back.
std::size_t VideoSdk::update() { return core().scheduler().pump(); }
bool VideoSdk::initialized() const { return m_sandbox->initialized(); }
bool VideoSdk::testMode() const { return m_sandbox->testMode(); }
std::optional<std::string> VideoSdk::gameId() const { return m_sandbox->gameId(); }
BannerPosition VideoSdk::bannerPosition() const { return m_sandbox->bannerPosition(); }

}  // namespace platform::adnetworks::video
