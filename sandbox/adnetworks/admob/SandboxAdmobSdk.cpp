/*
 * Starts the sandbox SDK and creates its ad objects, writing both into the core's records. Ad
 * objects get the shared core and a label here, and from then on run their own loads and shows.
 * The start goes through two threads: the worker sets the initialized flag, then the main-thread
 * queue runs the caller's callback.
 */
#include <mivo/sandbox/adnetworks/admob/SandboxAdmobSdk.h>

#include <mivo/platform/core/Services.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {
namespace {
std::string q(const std::optional<std::string>& text) { return CallRecorder::quote(text); }
}

// A null mainQueue falls back to the one in services(); initialize still copes if that is null
// too.
SandboxAdmobSdk::SandboxAdmobSdk(std::shared_ptr<SandboxClock> clock, std::shared_ptr<AdPresenter> presenter,
                   std::shared_ptr<MainThreadQueue> mainQueue)
    : SandboxNetwork(std::make_shared<SandboxCore>(kSourceName, std::move(clock), SandboxScheduler::Delivery::WorkerThread,
                                                   std::move(presenter))),
      m_mainQueue(mainQueue ? std::move(mainQueue) : services().mainQueue) {}

// The start task holds a bare this, so shutdown is called here, while this class's own members
// still exist.
SandboxAdmobSdk::~SandboxAdmobSdk() { shutdown(); }

void SandboxAdmobSdk::initialize(InitializationCallback onComplete) {
    core().recorder().call("initialize");
    // The start completes on the worker, which hands the completion to the main thread.
    core().scheduler().schedule(0, [this, weakCore = std::weak_ptr<SandboxCore>(corePtr()), queue = m_mainQueue,
                                    onComplete = std::move(onComplete)] {
        auto c = weakCore.lock();
        if (!c) return;
        // Set on the worker before the callback is posted, so initialized() is already true when
        // the callback runs. It is set even when there is no callback to run.
        m_initialized = true;
        InitializationStatus status;
        status.adapters.push_back({"sandbox", true, "Sandbox network started"});
        const std::string text = "onInitializationComplete(" + status.toString() + ")";
        // With no callback or no queue the completion is noted as not delivered.
        if (!onComplete || !queue) {
            c->noteEvent(text, false);
            return;
        }
        // Holds copies and no this, so the callback still runs if the SDK is destroyed before the
        // queue gets to it; only the note is then left out.
        queue->post([weakCore, onComplete, status, text] {
            if (auto core = weakCore.lock()) core->noteEvent(text, true);
            onComplete(status);
        });
    });
}

// One counter serves the three kinds, so a banner followed by an interstitial gives banner#1 and
// interstitial#2. It is atomic, so concurrent creations get different numbers.
std::string SandboxAdmobSdk::nextLabel(const char* kind) { return std::string(kind) + "#" + std::to_string(++m_lastSerial); }

std::shared_ptr<BannerView> SandboxAdmobSdk::createBannerView(const std::optional<std::string>& unitId, AdSize size,
                                                       AdPosition position) {
    // Plain new, because the constructor is private and open only to this class as a friend;
    // make_shared could not reach it. The call is recorded afterwards, since the record includes
    // the new label.
    std::shared_ptr<SandboxBannerView> view(new SandboxBannerView(corePtr(), unitId, nextLabel("banner"), size, position));
    core().recorder().call("createBannerView",
                           {q(unitId), std::to_string(size.width) + "x" + std::to_string(size.height),
                            position == AdPosition::Top ? "top" : "bottom", "-> " + view->label()});
    return view;
}

std::shared_ptr<InterstitialAd> SandboxAdmobSdk::createInterstitialAd(const std::optional<std::string>& unitId) {
    std::shared_ptr<SandboxInterstitialAd> ad(new SandboxInterstitialAd(corePtr(), unitId, nextLabel("interstitial")));
    core().recorder().call("createInterstitialAd", {q(unitId), "-> " + ad->label()});
    return ad;
}

std::shared_ptr<RewardedAd> SandboxAdmobSdk::createRewardedAd(const std::optional<std::string>& unitId) {
    std::shared_ptr<SandboxRewardedAd> ad(new SandboxRewardedAd(corePtr(), unitId, nextLabel("rewarded")));
    core().recorder().call("createRewardedAd", {q(unitId), "-> " + ad->label()});
    return ad;
}

}  // namespace Mivo::sandbox::adnetworks::admob
