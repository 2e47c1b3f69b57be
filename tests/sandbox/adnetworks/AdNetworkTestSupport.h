#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <mivo/sandbox/adnetworks/AdPresenter.h>
#include <mivo/sandbox/adnetworks/CallRecorder.h>
#include <mivo/adnetworks/topon/BannerListener.h>
#include <mivo/adnetworks/topon/InterstitialListener.h>
#include <mivo/adnetworks/topon/RewardedVideoListener.h>
#include <mivo/adnetworks/video/VideoListener.h>

namespace adnettest {

using Mivo::sandbox::adnetworks::CallRecorder;

// What a listener heard, and on which thread; written from worker threads.
class Heard {
public:
    // Text and thread id are pushed under the same lock, so entry i of events() and entry i of
    // threads() describe the same callback even when several threads report at once.
    void add(std::string what) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(what));
        m_threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so the caller can loop over it or match it while a
    // worker goes on adding. A separate call to threads() may already see more entries unless the
    // network has been settled first.
    std::vector<std::string> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }
    // Empties both lists in one locked step to keep their indexes paired. Tests use it to drop the
    // load events before they check only what a show produces.
    void clear() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
        m_threads.clear();
    }

private:
    // Mutable because the const accessors have to lock it too.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<std::thread::id> m_threads;
};

inline std::string q(const std::string& s) { return CallRecorder::quote(s); }

// Hears all three TopOn clients and writes each callback down as text.
class TopOnRecorder final : public Mivo::adnetworks::topon::BannerListener,
                            public Mivo::adnetworks::topon::InterstitialListener,
                            public Mivo::adnetworks::topon::RewardedVideoListener {
public:
    using AdInfo = Mivo::adnetworks::topon::AdInfo;
    Heard heard;

    void onBannerLoaded(const std::string& u) override { heard.add("banner loaded " + u); }
    // Failure texts join unit, code and message with single spaces, in that order. Expected
    // strings in the tests spell this out exactly, so a change of wording or spacing here breaks
    // them.
    void onBannerLoadFailed(const std::string& u, const std::string& c, const std::string& m) override {
        heard.add("banner load failed " + u + " " + c + " " + m);
    }
    // The AdInfo is left out of the text here and in the other callbacks that carry one, so these
    // recordings say nothing about its contents.
    void onBannerImpression(const std::string& u, const AdInfo&) override { heard.add("banner impression " + u); }
    void onBannerClicked(const std::string& u, const AdInfo&) override { heard.add("banner clicked " + u); }
    void onBannerAutoRefreshed(const std::string& u, const AdInfo&) override { heard.add("banner refreshed " + u); }
    void onBannerAutoRefreshFailed(const std::string& u, const std::string& c, const std::string& m) override {
        heard.add("banner refresh failed " + u + " " + c + " " + m);
    }
    void onBannerClosed(const std::string& u) override { heard.add("banner closed " + u); }
    void onBannerCloseButtonTapped(const std::string& u, const AdInfo&) override { heard.add("banner close tapped " + u); }

    void onInterstitialLoaded(const std::string& u) override { heard.add("inter loaded " + u); }
    void onInterstitialLoadFailed(const std::string& u, const std::string& c, const std::string& m) override {
        heard.add("inter load failed " + u + " " + c + " " + m);
    }
    void onInterstitialShown(const std::string& u, const AdInfo&) override { heard.add("inter shown " + u); }
    void onInterstitialFailedToShow(const std::string& u) override { heard.add("inter failed to show " + u); }
    void onInterstitialClosed(const std::string& u, const AdInfo&) override { heard.add("inter closed " + u); }
    void onInterstitialClicked(const std::string& u, const AdInfo&) override { heard.add("inter clicked " + u); }
    void onInterstitialVideoStarted(const std::string& u, const AdInfo&) override { heard.add("inter video started " + u); }
    void onInterstitialVideoEnded(const std::string& u, const AdInfo&) override { heard.add("inter video ended " + u); }
    void onInterstitialVideoFailed(const std::string& u, const std::string& c, const std::string& m) override {
        heard.add("inter video failed " + u + " " + c + " " + m);
    }

    void onRewardedVideoLoaded(const std::string& u) override { heard.add("rv loaded " + u); }
    void onRewardedVideoLoadFailed(const std::string& u, const std::string& c, const std::string& m) override {
        heard.add("rv load failed " + u + " " + c + " " + m);
    }
    void onRewardedVideoPlayStarted(const std::string& u, const AdInfo&) override { heard.add("rv started " + u); }
    void onRewardedVideoPlayEnded(const std::string& u, const AdInfo&) override { heard.add("rv ended " + u); }
    void onRewardedVideoPlayFailed(const std::string& u, const std::string& c, const std::string& m) override {
        heard.add("rv play failed " + u + " " + c + " " + m);
    }
    // The flag becomes part of the text, which lets one comparison check both the close and its
    // result: unit r1 closed early gives "rv closed r1 not rewarded".
    void onRewardedVideoClosed(const std::string& u, bool rewarded, const AdInfo&) override {
        heard.add("rv closed " + u + (rewarded ? " rewarded" : " not rewarded"));
    }
    void onRewardedVideoClicked(const std::string& u, const AdInfo&) override { heard.add("rv clicked " + u); }
    void onRewardedVideoReward(const std::string& u, const AdInfo&) override { heard.add("rv reward " + u); }
};

// Hears the video network's stream.
class VideoRecorder final : public Mivo::adnetworks::video::VideoListener {
public:
    Heard heard;
    void onReady(const std::optional<std::string>& p) override { heard.add("ready " + p.value_or("<none>")); }
    void onError(const std::string& m) override { heard.add("error " + m); }
    void onStarted(const std::optional<std::string>& p) override { heard.add("started " + p.value_or("<none>")); }
    void onFinished(const std::optional<std::string>& p, Mivo::adnetworks::video::ShowResult r) override {
        heard.add(std::string("finished ") + p.value_or("<none>") + " " + Mivo::adnetworks::video::showResultName(r));
    }
};

// A presenter with a player in front of it: it keeps the controls, and the test plays the player.
class WatchedPresenter final : public Mivo::sandbox::adnetworks::AdPresenter {
public:
    bool present(const Mivo::sandbox::adnetworks::AdPresentation& ad,
                 std::shared_ptr<Mivo::sandbox::adnetworks::AdPresentationControl> control) override {
        std::lock_guard lock(m_mutex);
        m_shown.push_back(ad);
        m_controls.push_back(std::move(control));
        return true;
    }
    void dismiss(std::uint64_t id) override {
        std::lock_guard lock(m_mutex);
        m_dismissed.push_back(id);
    }
    std::shared_ptr<Mivo::sandbox::adnetworks::AdPresentationControl> control(std::size_t i) const {
        std::lock_guard lock(m_mutex);
        return i < m_controls.size() ? m_controls[i] : nullptr;
    }
    std::vector<Mivo::sandbox::adnetworks::AdPresentation> shown() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }
    std::vector<std::uint64_t> dismissed() const {
        std::lock_guard lock(m_mutex);
        return m_dismissed;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Mivo::sandbox::adnetworks::AdPresentation> m_shown;
    std::vector<std::shared_ptr<Mivo::sandbox::adnetworks::AdPresentationControl>> m_controls;
    std::vector<std::uint64_t> m_dismissed;
};

}  // namespace adnettest
