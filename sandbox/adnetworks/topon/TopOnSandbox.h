/*
 * Keeps the start-up settings, the unit map and one listener slot per ad kind for the SDK object
 * and its clients. Load and show calls change this state on the caller's thread, while answers and
 * show events come back through later and the show hooks and leave through deliver.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/ListenerSlot.h>
#include <mivo/sandbox/adnetworks/SandboxCore.h>
#include <mivo/adnetworks/topon/BannerListener.h>
#include <mivo/adnetworks/topon/InterstitialListener.h>
#include <mivo/adnetworks/topon/RewardedVideoListener.h>
#include <mivo/adnetworks/topon/TopOnTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::topon {

// The TopOn sandbox behind the SDK object and its three clients: the state of
// each unit, the listener of each ad kind, and the events it schedules.
class MIVO_EXPORT TopOnSandbox : public std::enable_shared_from_this<TopOnSandbox> {
public:
    // Code of the failures that are the caller's doing (not started, no unit id, nothing loaded).
    static constexpr const char* kMisuseCode = "-1";

    // Has to be owned by a shared_ptr: with no owner, weak_from_this is empty and scheduled work
    // would silently not run.
    explicit TopOnSandbox(std::shared_ptr<SandboxCore> core) : m_core(std::move(core)) {}

    void setChannel(const std::optional<std::string>& channel);
    void setLogDebug(bool on);
    void initSdk(const std::optional<std::string>& appId, const std::optional<std::string>& appKey);
    bool started() const;
    std::optional<std::string> channel() const;
    bool logDebug() const;

    ListenerSlot<BannerListener>& bannerListener() { return m_bannerListener; }
    ListenerSlot<InterstitialListener>& interstitialListener() { return m_interstitialListener; }
    ListenerSlot<RewardedVideoListener>& rewardedVideoListener() { return m_rewardedListener; }

    void loadBanner(const std::optional<std::string>& unitId, const BannerExtras& extras);
    void showBanner(const std::optional<std::string>& unitId, BannerPosition position);
    void removeBanner(const std::optional<std::string>& unitId);
    void loadInterstitial(const std::optional<std::string>& unitId, const Extras& extras);
    void showInterstitial(const std::optional<std::string>& unitId);
    void loadVideo(const std::optional<std::string>& unitId, const Extras& extras);
    void showVideo(const std::optional<std::string>& unitId);

    SandboxCore& core() { return *m_core; }

private:
    enum class Kind { Banner, Interstitial, Rewarded };
    // Loading and ready are never both true: a load starts only while neither is set, and
    // answerLoad clears loading as it sets ready.
    struct Unit {
        bool loading = false;
        bool ready = false;
        BannerSize size;                            // banners: from the last load's extras
        BannerPosition position = BannerPosition::BottomCenter;
        std::shared_ptr<PresentationRun> onScreen;  // banners
    };

    static const char* formatName(Kind kind);
    void load(Kind kind, const std::optional<std::string>& unitId, const BannerSize& size);
    void answerLoad(Kind kind, const std::string& unitId, const SandboxCore::LoadDraw& draw);
    void deliverLoaded(Kind kind, const std::string& unitId);
    void deliverLoadFailed(Kind kind, const std::string& unitId, const std::string& code, const std::string& message);
    void presentBanner(const std::string& unitId, BannerPosition position);
    // Runs `work` on the worker thread after `delayMs`, while this sandbox exists.
    void later(std::int64_t delayMs, std::function<void(TopOnSandbox&)> work);
    // The event is noted inside the slot's call, ahead of the listener, so the log shows it before
    // whatever the listener does in response. With nobody listening it is noted once, as unheard.
    // Call it without m_mutex held, because a listener may call back into this class.
    template <class Listener, class Call>
    void deliver(ListenerSlot<Listener>& slot, const std::string& text, Call&& call) {
        const bool heard = slot.deliver([&](Listener& l) {
            m_core->noteEvent(text, true);
            call(l);
        });
        if (!heard) m_core->noteEvent(text, false);
    }
    AdInfo info(Kind kind, const std::string& unitId, std::uint64_t showId) const;

    std::shared_ptr<SandboxCore> m_core;
    ListenerSlot<BannerListener> m_bannerListener;
    ListenerSlot<InterstitialListener> m_interstitialListener;
    ListenerSlot<RewardedVideoListener> m_rewardedListener;
    // Guards the start-up fields and m_units, but not the listener slots; mutable so that the
    // const getters can lock it.
    mutable std::mutex m_mutex;
    bool m_started = false;
    std::optional<std::string> m_channel;
    bool m_logDebug = false;
    // The kind is part of the key, so one id used for a banner and an interstitial has two
    // separate states. Entries are added on first use and not erased.
    std::map<std::pair<Kind, std::string>, Unit> m_units;
};

}  // namespace Mivo::sandbox::adnetworks::topon
