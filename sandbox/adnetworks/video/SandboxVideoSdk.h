#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/video/VideoSdk.h>
#include <mivo/sandbox/adnetworks/SandboxNetwork.h>
#include <mivo/adnetworks/video/VideoListener.h>
#include <mivo/adnetworks/video/VideoTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::video {

class VideoSandbox;

// The client SDK of the video network (ad source "Unity"), its sandbox. Once
// started it loads its placements on its own (every unit of its configuration,
// and every placement id named in `isReady` or `show`) and tells every listener.
// It delivers everything on the thread that calls `update`: the main thread,
// once per frame.
class MIVO_EXPORT SandboxVideoSdk final : public VideoSdk, public SandboxNetwork {
public:
    explicit SandboxVideoSdk(std::shared_ptr<SandboxClock> clock = nullptr, std::shared_ptr<AdPresenter> presenter = nullptr);
    ~SandboxVideoSdk() override;

    void initialize(const std::optional<std::string>& gameId, bool testMode) override;
    // True when the placement has an ad ready.
    bool isReady(const std::optional<std::string>& placementId) override;
    // Plays the placement full screen: onStarted, then onFinished with the result.
    // A placement with nothing ready finishes at once with ShowResult::Failed.
    void show(const std::optional<std::string>& placementId) override;
    // Every listener added hears every event; add-twice keeps one.
    void addListener(VideoListener* listener) override;
    // Once removed, a listener is not called again, even later in the event being delivered.
    void removeListener(VideoListener* listener) override;

    // A setting for every banner after it.
    void bannerSetPosition(BannerPosition position) override;
    // Later the options' load or error callback.
    void bannerLoad(const std::optional<std::string>& placementId, BannerLoadOptions options) override;
    // Puts the loaded banner up; the show callback follows. Nothing happens when none is loaded.
    void bannerShow(const std::optional<std::string>& placementId, BannerOptions options) override;
    // Takes the banner down (its hide callback follows); `destroy` also drops the loaded banners.
    void bannerHide(bool destroy) override;

    // Delivers what is due, on the calling thread; returns how many events ran.
    std::size_t update();

    // What the start-up call left, for tests and the QA console.
    bool initialized() const;
    bool testMode() const;
    std::optional<std::string> gameId() const;
    BannerPosition bannerPosition() const;

private:
    std::shared_ptr<VideoSandbox> m_sandbox;
};

}  // namespace Mivo::sandbox::adnetworks::video
