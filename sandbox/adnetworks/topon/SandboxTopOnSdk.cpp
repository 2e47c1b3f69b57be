/*
 * Builds one core and one TopOnSandbox, and gives that same sandbox to the three clients, so
 * start-up state set here governs their loads and shows.
 */
#include <mivo/sandbox/adnetworks/topon/SandboxTopOnSdk.h>

#include <mivo/sandbox/adnetworks/topon/TopOnSandbox.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {
namespace {
std::shared_ptr<SandboxCore> makeCore(std::shared_ptr<SandboxClock> clock, std::shared_ptr<AdPresenter> presenter) {
    return std::make_shared<SandboxCore>(SandboxTopOnSdk::kSourceName, std::move(clock), SandboxScheduler::Delivery::WorkerThread,
                                         std::move(presenter));
}
}  // namespace

// The order matters: the base is built first, so corePtr() has a core to give, and m_sandbox must
// stay declared ahead of the clients, because members are initialised in declaration order and
// each client copies the pointer.
SandboxTopOnSdk::SandboxTopOnSdk(std::shared_ptr<SandboxClock> clock, std::shared_ptr<AdPresenter> presenter)
    : SandboxNetwork(makeCore(std::move(clock), std::move(presenter))),
      m_sandbox(std::make_shared<TopOnSandbox>(corePtr())),
      m_banner(m_sandbox),
      m_interstitial(m_sandbox),
      m_rewardedVideo(m_sandbox) {}

// The worker stops before the clients and their state go.
SandboxTopOnSdk::~SandboxTopOnSdk() { shutdown(); }

void SandboxTopOnSdk::setChannel(const std::optional<std::string>& channel) { m_sandbox->setChannel(channel); }
void SandboxTopOnSdk::setLogDebug(bool on) { m_sandbox->setLogDebug(on); }
void SandboxTopOnSdk::initSDK(const std::optional<std::string>& appId, const std::optional<std::string>& appKey) {
    m_sandbox->initSdk(appId, appKey);
}
bool SandboxTopOnSdk::started() const { return m_sandbox->started(); }
std::optional<std::string> SandboxTopOnSdk::channel() const { return m_sandbox->channel(); }
bool SandboxTopOnSdk::logDebug() const { return m_sandbox->logDebug(); }

}  // namespace Mivo::sandbox::adnetworks::topon
