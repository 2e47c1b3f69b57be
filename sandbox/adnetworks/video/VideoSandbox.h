/*
 * Declares the state and steps behind the video SDK object. Public calls record themselves, update
 * the fields under one mutex and leave slower results to the private methods, which the scheduler
 * enters through `later`. Full-screen placements and banners share the core and the mutex but keep
 * separate load records.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/SandboxCore.h>
#include <mivo/adnetworks/video/VideoListener.h>
#include <mivo/adnetworks/video/VideoTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::video {

// The video-network sandbox behind the SDK object: its placements, which it
// loads on its own once started, its one banner, and its listeners.
class MIVO_EXPORT VideoSandbox : public std::enable_shared_from_this<VideoSandbox> {
public:
    // The object has to be owned by a `shared_ptr`: queued work and show hooks reach it through
    // `weak_from_this`, which is empty otherwise, and they would then do nothing.
    explicit VideoSandbox(std::shared_ptr<SandboxCore> core) : m_core(std::move(core)) {}

    void initialize(const std::optional<std::string>& gameId, bool testMode);
    bool isReady(const std::optional<std::string>& placementId);
    void show(const std::optional<std::string>& placementId);
    void addListener(VideoListener* listener);
    void removeListener(VideoListener* listener);
    void bannerSetPosition(BannerPosition position);
    void bannerLoad(const std::optional<std::string>& placementId, BannerLoadOptions options);
    void bannerShow(const std::optional<std::string>& placementId, BannerOptions options);
    void bannerHide(bool destroy);

    bool initialized() const;
    bool testMode() const;
    std::optional<std::string> gameId() const;
    BannerPosition bannerPosition() const;

private:
    // The two flags are never both true. Both false means there is no ad and no load under way:
    // before the start, after a failed load, or once the ad was shown.
    struct Placement {
        bool loading = false;
        bool ready = false;
    };

    // A placement named in a call becomes one the network loads itself.
    void mention(const std::string& placementId);
    void startLoad(const std::string& placementId);
    void answerLoad(const std::string& placementId, const SandboxCore::LoadDraw& draw);
    void finished(const std::optional<std::string>& placementId, ShowResult result);
    void later(std::int64_t delayMs, std::function<void(VideoSandbox&)> work);
    // Must be called without `m_mutex` held, as it locks the mutex itself.
    void deliverAll(const std::string& text, const std::function<void(VideoListener&)>& call);
    void runCallback(const std::string& text, const std::function<void()>& callback);

    std::shared_ptr<SandboxCore> m_core;
    // Guards the fields below it. Mutable so that the const getters can lock it too.
    mutable std::mutex m_mutex;
    bool m_initialized = false;
    bool m_testMode = false;
    std::optional<std::string> m_gameId;
    std::map<std::string, Placement> m_placements;
    // Not owned: a listener has to be removed before it is destroyed. Events go out in the order
    // of adding.
    std::vector<VideoListener*> m_listeners;
    BannerPosition m_bannerPosition = BannerPosition::BottomCenter;
    // Ids stay here through show and hide until `bannerHide(true)` clears them all.
    std::set<std::string> m_loadedBanners;
    // May still point to a run that has ended, so its users check `ended()` as well as null.
    std::shared_ptr<PresentationRun> m_bannerOnScreen;
    std::string m_bannerOnScreenId;
    BannerOptions m_bannerOnScreenOptions;
};

}  // namespace Mivo::sandbox::adnetworks::video
