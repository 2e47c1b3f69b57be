#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/sandbox/adnetworks/HeadlessPresenter.h>
#include "advertisement/AdvertBaseController.h"
#include "advertisement/AdvertControllerFactory.h"
#include "tests/support/TestServices.h"

// Table rows leave out the trailing fields they do not need.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace controllertest {

using Mivo::advertisement::AdvertBaseController;
using Mivo::advertisement::AdvertControllerListener;
using Mivo::sandbox::adnetworks::UnitBehaviour;

// Stands in for the placement: what it heard, and on which thread.
class RecordingPlacement final : public AdvertControllerListener {
public:
    void onAdLoaded(AdvertBaseController*) override { add("loaded"); }
    void onAdShowed(AdvertBaseController*) override { add("showed"); }
    void onAdClicked(AdvertBaseController*) override { add("clicked"); }
    void onAdRewarded(AdvertBaseController*, const std::optional<std::string>& m) override {
        add("rewarded " + m.value_or("<absent>"));
    }
    void onAdError(AdvertBaseController*, const std::optional<std::string>& e) override {
        add("error " + e.value_or("<absent>"));
    }
    void onAdFinish(AdvertBaseController*) override { add("finish"); }

    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;
    void clear() {
        heard.clear();
        threads.clear();
    }

private:
    void add(std::string what) {
        heard.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    }
};

// Fake services, the three sandbox networks on a manual clock, and a frame loop
// as the app runs it: the workers deliver, the main-thread queue runs, the video
// network updates.
class ControllerRig : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        freshNetworks();
    }
    void TearDown() override {
        if (m_networks) m_networks->shutdown();
        m_networks.reset();
        ServicesFixture::TearDown();
    }

    // New networks, wired; TopOn started. The video network starts with startVideo.
    void freshNetworks() {
        if (m_networks) m_networks->shutdown();
        m_sandboxClock = std::make_shared<Mivo::sandbox::adnetworks::ManualSandboxClock>();
        m_screen = std::make_shared<Mivo::sandbox::adnetworks::HeadlessPresenter>();
        m_networks = std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>(
            Mivo::sandbox::adnetworks::AdNetworks::Options{m_sandboxClock, m_screen, services().mainQueue});
        Mivo::adnetworks::wireAdNetworks(m_networks);
        m_networks->topon().initSDK("a1", "k1");
        m_placement = std::make_shared<RecordingPlacement>();
    }
    void startVideo() { m_networks->video().initialize("g1", false); }

    Mivo::sandbox::adnetworks::AdNetworks& networks() { return *m_networks; }
    Mivo::sandbox::adnetworks::SandboxNetwork& network(const std::string& source) { return *m_networks->network(source); }

    // Runs frames until nothing more happens at this moment.
    void frame() {
        for (int i = 0; i < 1000; ++i) {
            m_networks->settle();
            std::size_t ran = services().mainQueue->runPending();
            ran += m_networks->update();
            if (ran == 0 && services().mainQueue->pending() == 0) return;
        }
        ADD_FAILURE() << "the frame loop never came to rest";
    }
    // Moves sandbox time on in small steps, a frame after each.
    void run(std::int64_t ms, std::int64_t stepMs = 50) {
        frame();
        for (std::int64_t done = 0; done < ms;) {
            const std::int64_t step = std::min(stepMs, ms - done);
            m_sandboxClock->advance(step);
            done += step;
            frame();
        }
    }

    // What a placement does with a controller: asks for a load; waits for its answer
    // (sandbox time run on); shows the loaded ad.
    void load(AdvertBaseController& c) { c.load(nullptr, placement()); }
    void loaded(AdvertBaseController& c) {
        load(c);
        run(500);
    }
    void shown(AdvertBaseController& c) {
        loaded(c);
        c.show(nullptr, placement());
        frame();
    }

    // The SDK's lines (without the analytics reporter's), as "I " or "E " + line.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : m_log->entries()) {
            if (e.line.rfind("MIVOMSG ", 0) != 0 || e.line.rfind("MIVOMSG MIVOUnityReport ", 0) == 0) continue;
            out.push_back((e.level == Mivo::platform::LogLevel::Error ? "E " : e.level == Mivo::platform::LogLevel::Warning ? "W " : "I ") +
                          e.line);
        }
        return out;
    }
    // Every analytics event: "name: pairs" without the reporter's head.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& call : m_host->callsTo("reportEvent")) {
            const auto name = std::get<std::optional<std::string>>(call.args[2]).value_or("");
            std::string params = std::get<std::optional<std::string>>(call.args[3]).value_or("");
            const std::string head = "reporter,unity|";
            if (params.rfind(head, 0) == 0) params = params.substr(head.size());
            out.push_back(name + ": " + params);
        }
        return out;
    }
    void clearRecords() {
        m_log->clear();
        m_host->clear();
        m_placement->clear();
        m_networks->topon().clearRecords();
        m_networks->admob().clearRecords();
        m_networks->video().clearRecords();
    }

    std::unique_ptr<AdvertBaseController> make(const std::string& source, int type, const Mivo::Json& cfg,
                                               bool debug = false) {
        auto made = Mivo::advertisement::AdvertControllerFactory::make(source, type, cfg, "Thirsty Tree", "A game",
                                                                        debug);
        EXPECT_EQ(made.outcome, Mivo::advertisement::AdvertControllerFactory::Outcome::Made);
        return std::move(made.controller);
    }
    std::weak_ptr<AdvertControllerListener> placement() const { return m_placement; }

    // Runs each row on fresh networks and a fresh controller of `unit`. The
    // network's callbacks must come from its worker thread (or, for the video
    // network, from the thread that runs the frames), and everything the
    // controller does must happen on the main thread.
    template <class Row>
    void runTable(const std::string& source, int type, const std::string& unit, const Mivo::Json& cfg,
                  const std::vector<Row>& rows) {
        for (const auto& k : rows) {
            SCOPED_TRACE(source + " " + std::to_string(type) + ": " + k.name);
            freshNetworks();
            UnitBehaviour b;
            if (k.behaviour) k.behaviour(b);
            network(source).setUnit(unit, b);
            auto c = make(source, type, cfg);
            ASSERT_TRUE(c);
            if (k.prepare) k.prepare(*c);
            frame();
            clearRecords();
            k.raise(*c);

            const bool worker = source != "Unity";
            const std::thread::id networkThread =
                worker ? network(source).workerThreadId() : std::this_thread::get_id();
            std::vector<std::string> delivered;
            for (const auto& e : network(source).events()) {
                if (!e.delivered) continue;
                delivered.push_back(e.text);
                EXPECT_EQ(e.thread, networkThread) << e.text;
            }
            EXPECT_EQ(delivered, k.delivered);
            EXPECT_EQ(lines(), k.lines);
            EXPECT_EQ(events(), k.events);
            EXPECT_EQ(m_placement->heard, k.heard);
            for (const auto& t : m_placement->threads) EXPECT_EQ(t, std::this_thread::get_id());
            if (k.calls) {
                EXPECT_EQ(network(source).callTexts(), *k.calls);
            }
            if (k.then) k.then(*c);
        }
    }

    std::shared_ptr<Mivo::sandbox::adnetworks::ManualSandboxClock> m_sandboxClock;
    std::shared_ptr<Mivo::sandbox::adnetworks::HeadlessPresenter> m_screen;
    std::shared_ptr<Mivo::sandbox::adnetworks::AdNetworks> m_networks;
    std::shared_ptr<RecordingPlacement> m_placement;
};

inline Mivo::Json unitEntry(const std::string& source, const std::string& adid, int loadSecond = 0, int showTimes = 0) {
    return {{"source", source}, {"adid", adid}, {"loadSecond", loadSecond}, {"showTimes", showTimes}};
}

// The lines a controller writes: its own under its tag, and the base's.
struct Voice {
    std::string tag;     // the controller's TAG and name
    std::string id;      // the unit id in use
    std::string source;
    std::string own(const std::string& text, bool error = false) const {
        return (error ? "E " : "I ") + std::string("MIVOMSG ") + tag + " " + text;
    }
    std::string base(const std::string& suffix, bool error = false) const {
        return (error ? "E " : "I ") + std::string("MIVOMSG AdvertBaseController ") + tag + " ID " + id + " source " +
               source + suffix;
    }
};

// An analytics event of a controller: "TopOn-Banner: ad-id,b1|event-name,onAdReady[|event-value,v]".
inline std::string event(const std::string& tagName, const std::string& id, const std::string& name,
                         const std::optional<std::string>& value = std::nullopt) {
    return tagName + ": ad-id," + id + "|event-name," + name + (value ? "|event-value," + *value : "");
}

// One row of a callback table: what brings the network to raise a callback,
// and what must follow on the main thread.
struct CallbackCase {
    std::string name;
    std::function<void(UnitBehaviour&)> behaviour;  // of the unit, before the controller is made
    std::function<void(AdvertBaseController&)> prepare;
    std::function<void(AdvertBaseController&)> raise;
    std::vector<std::string> delivered;  // the network's callbacks, in the order it raised them
    std::vector<std::string> lines;
    std::vector<std::string> events;
    std::vector<std::string> heard;
    std::optional<std::vector<std::string>> calls;  // the network calls made while raising, when they matter
    std::function<void(AdvertBaseController&)> then;  // further checks
};

}  // namespace controllertest
