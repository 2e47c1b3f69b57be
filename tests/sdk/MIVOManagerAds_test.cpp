/*
 * Drives the advert calls of MIVOManager against a real AdvertManager whose units are fakes. A
 * test calls start(), asks the facade for something, plays the network's answer through the fake
 * unit, and then checks the return value, the unit's counters, the events sent to the host and the
 * log. The later tests cover the life cycle: calls before init, after shutdown, on networks that
 * were shut down or from another thread, and a restart after each kind of stop. The last one
 * covers the per-frame update.
 */
#include <gtest/gtest.h>

#include <thread>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/scene/Engine.h>
#include <mivo/MIVOManager.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"
#include "sdk/testing/Access.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOManager;
using Mivo::advertisement::AdvertManager;
using Mivo::advertisement::AdvertPlacement;
using Mivo::platform::LogLevel;
using testsupport::FakeController;

using testsupport::kManagerTag;

// A component of the caller's scene object that hears the placement.
class ListeningComponent final : public Mivo::platform::scene::Component, public testsupport::RecordingAdvertListener {};

class FacadeTest : public testsupport::ServicesFixture {
protected:
    // Wires running networks and the advert asset before init, which reads both. The interstitial
    // has one unit and the banner two, so hiding can be checked on more than one unit. The log is
    // cleared after init, so tests see only the lines of their own calls.
    void start() {
        Mivo::testing::Access::setControllerMaker(&FakeController::make);
        m_networks = std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>();
        Mivo::adnetworks::wireAdNetworks(m_networks);
        writeAsset("adcfg.json", R"({"vendorList":[{"name":"Unity","appid":"1","notinit":true}],"placeList":[
            {"name":"levelend_it","type":"Interstitial","launchTime":0,"show":true,
             "adList":[{"source":"Unity","adid":"video","loadSecond":0,"showTimes":0}]},
            {"name":"banner_position","type":"Banner","launchTime":0,"show":true,
             "adList":[{"source":"Unity","adid":"b1","loadSecond":0,"showTimes":0},
                       {"source":"Unity","adid":"b2","loadSecond":0,"showTimes":0}]}]})");
        ASSERT_TRUE(MIVOManager::init());
        log().clear();
    }
    // The placement must exist. The cast to a reference throws if the unit is not a fake, which
    // would mean the controller maker was not set before init.
    FakeController& unitOf(const std::string& placement, std::size_t index) {
        return dynamic_cast<FakeController&>(*AdvertManager::Instance()->getPlacement(placement)->controller(index));
    }
    // Every operation of the facade on "levelend_it", by name.
    std::vector<std::pair<std::string, std::function<bool()>>> everyOperation() {
        return {
            {"isLoadAdvertment", [] { return MIVOManager::isLoadAdvertment("levelend_it"); }},
            {"loadAdvertment", [] { return MIVOManager::loadAdvertment("levelend_it", nullptr); }},
            {"loadAdvertment", [&] { return MIVOManager::loadAdvertment("levelend_it", nullptr, m_listener); }},
            {"showAdvertment", [] { return MIVOManager::showAdvertment("levelend_it", nullptr); }},
            {"showAdvertment", [&] { return MIVOManager::showAdvertment("levelend_it", nullptr, m_listener); }},
            {"showOrLoadAdvertment", [] { return MIVOManager::showOrLoadAdvertment("levelend_it", nullptr); }},
            {"showOrLoadAdvertment",
             [&] { return MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener); }},
            {"loadAdvertmentIfNot", [] { return MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr); }},
            {"loadAdvertmentIfNot",
             [&] { return MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr, m_listener); }},
            {"hideAdvertment", [] { return MIVOManager::hideAdvertment("levelend_it"); }},
        };
    }
    // Kept by the fixture so a test can shut the networks down while the SDK is running on them.
    std::shared_ptr<Mivo::sandbox::adnetworks::AdNetworks> m_networks;
    // Looked up on each call and not kept, because a new init builds new units whose counters
    // start at zero.
    FakeController& unit() {
        return dynamic_cast<FakeController&>(*AdvertManager::Instance()->getPlacement("levelend_it")->controller(0));
    }
    // The names of the events sent to the host, in order. The name is the third argument of
    // reportEvent, after the class object and the destination.
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& c : m_host->callsTo("reportEvent"))
            names.push_back(std::get<std::optional<std::string>>(c.args[2]).value_or(""));
        return names;
    }
    std::shared_ptr<testsupport::RecordingAdvertListener> m_listener =
        std::make_shared<testsupport::RecordingAdvertListener>();
};

TEST_F(FacadeTest, BeforeInitEveryOperationSaysSoAndReturnsFalse) {
    const std::vector<std::pair<std::string, std::function<bool()>>> ops = {
        {"isLoadAdvertment", [] { return MIVOManager::isLoadAdvertment("levelend_it"); }},
        {"loadAdvertment", [] { return MIVOManager::loadAdvertment("levelend_it", nullptr); }},
        {"loadAdvertment", [&] { return MIVOManager::loadAdvertment("levelend_it", nullptr, m_listener); }},
        {"showAdvertment", [] { return MIVOManager::showAdvertment("levelend_it", nullptr); }},
        {"showAdvertment", [&] { return MIVOManager::showAdvertment("levelend_it", nullptr, m_listener); }},
        {"showOrLoadAdvertment", [] { return MIVOManager::showOrLoadAdvertment("levelend_it", nullptr); }},
        {"showOrLoadAdvertment", [&] { return MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener); }},
        {"loadAdvertmentIfNot", [] { return MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr); }},
        {"loadAdvertmentIfNot", [&] { return MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr, m_listener); }},
    };
    for (const auto& [name, op] : ops) {
        log().clear();
        EXPECT_FALSE(op()) << name;
        // Compares all lines, so each operation must log exactly this one and stop there.
        EXPECT_EQ(log().lines(), std::vector<std::string>{kManagerTag + name +
                                                         " placement levelend_it before MIVOManager init, the SDK is not started"});
    }
    EXPECT_TRUE(hostCalls().empty()) << "no event before the SDK is started";
}

TEST_F(FacadeTest, UnknownPlacements) {
    start();
    EXPECT_FALSE(MIVOManager::isLoadAdvertment("x"));
    EXPECT_EQ(log().lines(), std::vector<std::string>{kManagerTag + "can not find placement name x"});
    log().clear();
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertment("x", nullptr, m_listener));
    // Two lines for one call: the check whether the placement is loaded looks the name up, and so
    // does the load that follows.
    EXPECT_EQ(log().count(kManagerTag + "can not find placement name x"), 2u);
    // The event is sent for an unknown placement too, so it does not tell that a load was started.
    EXPECT_EQ(events(), std::vector<std::string>{"ADSHOW_x_load"});
    log().clear();
    EXPECT_FALSE(MIVOManager::loadAdvertmentIfNot("x", nullptr));
    EXPECT_EQ(log().count(kManagerTag + "can not find placement name x"), 2u);
}

TEST_F(FacadeTest, ShowOrLoadShowsWhenLoadedAndLoadsOtherwise) {
    start();
    // False although a load was started: true is for an advert that was shown by this call.
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener));
    EXPECT_EQ(events(), std::vector<std::string>{"ADSHOW_levelend_it_load"});
    EXPECT_EQ(unit().loads, 1);
    EXPECT_TRUE(log().contains(kManagerTag + "isLoadAdvertment placement levelend_it return False"));

    unit().networkLoaded();
    // Drops the load event from the first half, so front() below is the first event of the show.
    host().clear();
    EXPECT_TRUE(MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener));
    const auto names = events();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "ADSHOW_levelend_it_show") << "reported before the show";
    EXPECT_EQ(unit().shows, 1);
    unit().networkShowed();
    // Only the last entry is checked, since the listener was already given to the load and may
    // have heard of that before.
    EXPECT_EQ(m_listener->heard.back(), "showed 3 levelend_it");

}

// A loaded placement whose unit refuses the show: the facade reports the show, takes the
// show path (no load), and answers what the placement's show answered.
TEST_F(FacadeTest, ALoadedPlacementWhoseShowFailsAnswersFalseOnTheShowPath) {
    start();
    // The unit is made loaded directly, without a request through the facade, so any count in
    // loads would come from the call under test.
    unit().networkLoaded();
    unit().refuseShow = true;
    host().clear();
    EXPECT_FALSE(MIVOManager::showOrLoadAdvertment("levelend_it", nullptr, m_listener));
    EXPECT_EQ(events(), std::vector<std::string>{"ADSHOW_levelend_it_show"});
    EXPECT_EQ(unit().shows, 1);
    EXPECT_EQ(unit().loads, 0) << "not the load path";
    EXPECT_FALSE(MIVOManager::showAdvertment("levelend_it", nullptr, m_listener));
    // The refused show does not block the next one: showAdvertment reaches the unit a second time.
    EXPECT_EQ(unit().shows, 2);
}

TEST_F(FacadeTest, LoadIfNot) {
    start();
    // Here false means a load was started and true means the advert was already there, so a caller
    // can show at once on true.
    EXPECT_FALSE(MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr, m_listener));
    EXPECT_EQ(unit().loads, 1);
    unit().networkLoaded();
    EXPECT_TRUE(MIVOManager::loadAdvertmentIfNot("levelend_it", nullptr, m_listener));
    EXPECT_EQ(unit().loads, 1) << "no second load";
    EXPECT_TRUE(MIVOManager::isLoadAdvertment("levelend_it"));
}

TEST_F(FacadeTest, TheFirstFamilyFindsTheListenerOnTheSceneObject) {
    start();
    Mivo::platform::scene::Engine engine;
    auto& plain = engine.createObject("plain");
    auto& listening = engine.createObject("listening");
    // The scene object keeps the component, so this plain pointer is good only as long as the
    // engine above lives.
    auto* component = &listening.addComponent<ListeningComponent>();

    // An object without a listening component is no error: the load goes ahead and simply has
    // nobody to tell.
    EXPECT_TRUE(MIVOManager::loadAdvertment("levelend_it", plain.shared_from_this()));
    EXPECT_TRUE(unit().sceneObjectStored()) << "the placement still receives the object";
    unit().networkLoaded();
    EXPECT_TRUE(m_listener->heard.empty());

    EXPECT_TRUE(MIVOManager::showAdvertment("levelend_it", listening.shared_from_this()));
    unit().networkShowed();
    // Just the show is heard, because the load was requested with the other object.
    EXPECT_EQ(component->heard, std::vector<std::string>{"showed 3 levelend_it"});
    EXPECT_FALSE(MIVOManager::loadAdvertment("nothing", nullptr));
}

TEST_F(FacadeTest, PlacementFromACallbackParameter) {
    // Takes what stands before the bar: "levelend_it|2" gives "levelend_it", a text without a bar
    // is returned whole, and a leading bar gives an empty name. It needs no started SDK.
    EXPECT_EQ(MIVOManager::getPlacementByCallbackParam("levelend_it|2"), "levelend_it");
    EXPECT_EQ(MIVOManager::getPlacementByCallbackParam("levelend_it"), "levelend_it");
    EXPECT_EQ(MIVOManager::getPlacementByCallbackParam("|x"), "");
    EXPECT_EQ(MIVOManager::getPlacementByCallbackParam(std::nullopt), std::nullopt);
}

// Each misuse is answered by what happened, in one line, and nothing of the call runs:
// no load, no show, no event.
TEST_F(FacadeTest, MisuseIsAnsweredByWhatHappened) {
    struct Case {
        std::string what;
        // Runs after start(), so each case begins with a working SDK and then breaks one thing.
        std::function<void()> arrange;
        std::string tail;  // the end of the one line, after "<operation> placement levelend_it"
        bool offMainThread;
    };
    const std::vector<Case> cases = {
        {"after shutdown", [] { MIVOManager::shutdown(); }, " after MIVOManager shutdown, the SDK is stopped", false},
        // Networks that were shut down take a load and never answer: the game would wait for good.
        {"the ad networks shut down", [&] { m_networks->shutdown(); },
         " with the ad networks shut down, nothing would answer", false},
        {"off the main thread, where the check is on", [] {},
         " called off the main thread, ignored: call the SDK on the thread that called init", true},
    };
    // Returns the earlier setting, which is put back at the end so that other tests keep theirs.
    const bool wasChecking = Mivo::testing::Access::checkThread(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        c.arrange();
        for (const auto& operation : everyOperation()) {
            // Named references in place of a structured binding, because op is captured by the
            // lambda below and capturing a binding is not allowed before C++20.
            const std::string& name = operation.first;
            const auto& op = operation.second;
            log().clear();
            host().clear();
            // Starts as true, so a false afterwards can only come from the operation.
            bool result = true;
            if (c.offMainThread) {
                // Joined at once, so the thread has finished writing result and the log before
                // they are read.
                std::thread([&result, &op] { result = op(); }).join();
            } else {
                result = op();
            }
            EXPECT_FALSE(result) << name;
            // The line for a wrong thread names only the operation, without the placement.
            const std::string call = c.offMainThread ? name : name + " placement levelend_it";
            EXPECT_EQ(log().lines(), std::vector<std::string>{kManagerTag + call + c.tail}) << name;
            EXPECT_TRUE(hostCalls().empty()) << name;
        }
        // After a shutdown there may be no manager to ask, and unit() would go through a null
        // pointer.
        if (AdvertManager::Instance() != nullptr) {
            EXPECT_EQ(unit().loads, 0);
            EXPECT_EQ(unit().shows, 0);
        }
        // Brings the stopped or broken SDK back to the state before init, so that start() can
        // succeed for the next case.
        Mivo::testing::resetProcessState();
    }
    Mivo::testing::Access::checkThread(wasChecking);
}

TEST_F(FacadeTest, InitAndShutdownTwiceSaySo) {
    MIVOManager::shutdown();
    EXPECT_TRUE(log().contains(kManagerTag + "MIVOManager shutdown before init, the SDK was not started"));
    start();
    EXPECT_FALSE(MIVOManager::init());
    EXPECT_TRUE(log().contains(kManagerTag + "MIVOManager init called again, the SDK is already started: nothing changed"));
    EXPECT_NE(AdvertManager::Instance(), nullptr) << "the running SDK is kept";
    MIVOManager::shutdown();
    log().clear();
    MIVOManager::shutdown();
    EXPECT_EQ(log().lines(), std::vector<std::string>{kManagerTag + "MIVOManager shutdown called again, the SDK is already stopped"});
    // A new init starts afresh, and its calls are answered again.
    log().clear();
    // Init alone is enough here: the asset, the controller maker and the wired networks are still
    // in place. Shutting the SDK down does not shut the networks down, so the load is accepted.
    ASSERT_TRUE(MIVOManager::init());
    EXPECT_TRUE(MIVOManager::loadAdvertment("levelend_it", nullptr, m_listener));
}

// A QA restart on the networks the last run shut down: init says no ad will load, and every
// load answers false at once instead of true with nothing ever coming.
TEST_F(FacadeTest, InitOnShutDownNetworksSaysNoAdWillLoad) {
    start();
    // The networks go first and stay wired, so the next init finds them already stopped.
    m_networks->shutdown();
    MIVOManager::shutdown();
    log().clear();
    ASSERT_TRUE(MIVOManager::init()) << "the configuration and the texts still serve";
    EXPECT_TRUE(log().contains(kManagerTag +
                               "MIVOManager init with the ad networks shut down: no ad loads until running ones are wired"));
    // A true here would promise a callback that stopped networks never send, so the refusal has to
    // come at the call and the unit must not be asked.
    EXPECT_FALSE(MIVOManager::loadAdvertment("levelend_it", nullptr, m_listener));
    EXPECT_EQ(unit().loads, 0);

    // Running networks wired, the next start loads again.
    MIVOManager::shutdown();
    // Wired between shutdown and init, so the next start picks them up. m_networks still points to
    // the old ones.
    Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
    ASSERT_TRUE(MIVOManager::init());
    EXPECT_TRUE(MIVOManager::loadAdvertment("levelend_it", nullptr, m_listener));
    // One and not more, as this unit was built by the last init.
    EXPECT_EQ(unit().loads, 1);
}

TEST_F(FacadeTest, HideTakesABannerDownAndNamesAnythingElse) {
    start();
    EXPECT_TRUE(MIVOManager::hideAdvertment("banner_position"));
    EXPECT_EQ(unitOf("banner_position", 0).closes, 1) << "every unit of the banner";
    EXPECT_EQ(unitOf("banner_position", 1).closes, 1);

    log().clear();
    // Hiding applies to banners only. For another type the call is refused with a line naming the
    // type, and the unit is not closed.
    EXPECT_FALSE(MIVOManager::hideAdvertment("levelend_it"));
    EXPECT_EQ(log().lines(), std::vector<std::string>{kManagerTag +
                                                     "hideAdvertment placement levelend_it is Interstitial, not a banner: nothing hidden"});
    EXPECT_EQ(unit().closes, 0);
    log().clear();
    EXPECT_FALSE(MIVOManager::hideAdvertment("x"));
    EXPECT_EQ(log().lines(), std::vector<std::string>{kManagerTag + "can not find placement name x"});
}

// A listener that asks the SDK from inside its callback sees the state the callback tells of.
TEST_F(FacadeTest, AListenerAskingIsLoadedInsideOnAdLoadedHearsTrue) {
    class AskingListener final : public Mivo::advertisement::AdvertListener {
    public:
        // Asks back while the callback is still running, so the placement must have marked itself
        // loaded before it tells the listener.
        void onAdLoaded(int, const std::string& p) override { answers.push_back(MIVOManager::isLoadAdvertment(p)); }
        void onAdShowed(int, const std::string&) override {}
        void onAdClicked(int, const std::string&) override {}
        void onAdRewarded(int, const std::string&) override {}
        void onAdError(int, const std::string&, const std::optional<std::string>&) override {}
        void onAdFinished(int, const std::string&) override {}
        std::vector<bool> answers;
    };
    start();
    auto asking = std::make_shared<AskingListener>();
    ASSERT_TRUE(MIVOManager::loadAdvertment("levelend_it", nullptr, asking));
    unit().networkLoaded();
    // Exactly one answer, so the callback came once, and it was true.
    EXPECT_EQ(asking->answers, std::vector<bool>{true});
    EXPECT_TRUE(MIVOManager::showAdvertment("levelend_it", nullptr, asking)) << "and the show it then asks for goes";
}

// The SDK's per-frame work for a game on its own loop: the queue's work runs and a task
// waiting on game time resumes when update is given that time.
TEST_F(FacadeTest, UpdateRunsTheQueueAndStepsTheTasks) {
    int ran = 0;
    services().mainQueue->post([&] { ++ran; });
    int steps = 0;
    services().tasks->start(std::make_shared<Mivo::platform::FunctionTask>([&steps](Mivo::platform::FunctionTask& t) {
        // The first step asks to wait for 1.0 s and returns true to stay alive; the second returns
        // false, which ends the task.
        if (++steps == 1) t.yield(Mivo::platform::WaitSeconds{1.0});
        return steps == 1;
    }));
    // The first step runs inside start itself, before any update.
    EXPECT_EQ(steps, 1);
    // 0.5 is short of the 1.0 the task waits for, so this update only runs the posted work; the
    // 1.1 below is past it and resumes the task.
    MIVOManager::update(0.5);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(steps, 1) << "still waiting at 0.5 s";
    MIVOManager::update(1.1);
    EXPECT_EQ(steps, 2);
    // The finished task has been removed, so later updates have nothing left to step.
    EXPECT_EQ(services().tasks->runningCount(), 0u);
}

}  // namespace
