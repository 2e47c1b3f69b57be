/*
 * Builds one core, one sandbox on top of it and three clients that share that sandbox, then
 * forwards the start-up calls and their getters to the sandbox, which holds the state and does the
 * locking.
 */
#include "sandbox/adnetworks/topon/TopOnSdk.h"

#include "sandbox/adnetworks/topon/TopOnSandbox.h"

namespace platform::adnetworks::topon {
namespace {
// A free function, as the base class needs the core before any member exists.
std::shared_ptr<SandboxCore> makeCore(std::shared_ptr<SandboxClock> clock, std::shared_ptr<AdPresenter> presenter) {
    return std::make_shared<SandboxCore>(TopOnSdk::kSourceName, std::move(clock), SandboxScheduler::Delivery::WorkerThread,
                                         std::move(presenter));
}
}  // namespace

// The base comes first, so corePtr() can be used for m_sandbox, and the clients come last because
// they take m_sandbox. The member order in the class has to keep this.
TopOnSdk::TopOnSdk(std::shared_ptr<SandboxClock> clock, std::shared_ptr<AdPresenter> presenter)
    : SandboxNetwork(makeCore(std::move(clock), std::move(presenter))),
      m_sandbox(std::make_shared<TopOnSandbox>(corePtr())),
      m_banner(m_sandbox),
      m_interstitial(m_sandbox),
      m_rewardedVideo(m_sandbox) {}

// The worker stops before the clients and their state go.
TopOnSdk::~TopOnSdk() { shutdown(); }

void TopOnSdk::setChannel(const std::optional<std::string>& channel) { m_sandbox->setChannel(channel); }
void TopOnSdk::setLogDebug(bool on) { m_sandbox->setLogDebug(on); }
void TopOnSdk::initSDK(const std::optional<std::string>& appId, const std::optional<std::string>& appKey) {
    m_sandbox->initSdk(appId, appKey);
}
bool TopOnSdk::started() const { return m_sandbox->started(); }
std::optional<std::string> TopOnSdk::channel() const { return m_sandbox->channel(); }
bool TopOnSdk::logDebug() const { return m_sandbox->logDebug(); }

}  // namespace platform::adnetworks::topon
