/*
 * Drives the common controller logic directly, with the test raising the network events that a
 * real ad network would send. A small subclass makes the protected event operations callable and
 * counts loads and shows, including those the base class starts by itself. A recording listener,
 * the captured log and the reports sent to the host show what came out. The tests rely on calls
 * made in order, since state, age, show count, pending show and stored listener carry over from
 * one event to the next.
 */
#include "advertisement/AdvertBaseController.h"

#include <gtest/gtest.h>

#include <mivo/platform/scene/Engine.h>
#include "advertisement/AdvertManager.h"
#include "tests/support/TestServices.h"

namespace {

using namespace Mivo::advertisement;
using Mivo::platform::LogLevel;

// A network controller without a network: each network event is raised by the test.
class TestController final : public AdvertBaseController {
public:
    // The type, source and name are set after the base constructor has run; they supply the report
    // name, such as "Admob-Interstitial", and the start of the log lines. Without a test id, the
    // configured id is used.
    TestController(const Mivo::Json& cfg, int type, bool debug = false, std::optional<std::string> testid = {})
        : AdvertBaseController(cfg, "Thirsty Tree", "desc", debug) {
        m_type = type;
        m_source = "Admob";
        m_controllerName = "TestController";
        m_testid = std::move(testid);
    }
    // Counts first and then does the real work. Reloads that the base class starts, after an
    // expiry or a reached show limit, come through this override too, so the count covers more
    // than the test's own calls.
    bool load(const SceneObjectRef& o, const ListenerRef& l) override {
        ++loads;
        return AdvertBaseController::load(o, l);
    }
    // Also reached when the base class carries out a pending show after a load, which is how the
    // tests notice one.
    bool show(const SceneObjectRef& o, const ListenerRef& l) override {
        ++shows;
        return AdvertBaseController::show(o, l);
    }
    using AdvertBaseController::baseOnClicked;
    using AdvertBaseController::baseOnDislike;
    using AdvertBaseController::baseOnError;
    using AdvertBaseController::baseOnFinish;
    using AdvertBaseController::baseOnLoaded;
    using AdvertBaseController::baseOnRequest;
    using AdvertBaseController::baseOnRewarded;
    using AdvertBaseController::baseOnShowed;
    using AdvertBaseController::ID;
    int loads = 0;
    int shows = 0;
};

// Writes each call as one text in order of arrival. An absent message is kept as "<absent>", so it
// cannot be confused with an empty one.
class RecordingListener final : public AdvertControllerListener {
public:
    void onAdLoaded(AdvertBaseController*) override { heard.push_back("loaded"); }
    void onAdShowed(AdvertBaseController*) override { heard.push_back("showed"); }
    void onAdClicked(AdvertBaseController*) override { heard.push_back("clicked"); }
    void onAdRewarded(AdvertBaseController*, const std::optional<std::string>& m) override {
        heard.push_back("rewarded " + m.value_or("<absent>"));
    }
    void onAdError(AdvertBaseController*, const std::optional<std::string>& e) override {
        heard.push_back("error " + e.value_or("<absent>"));
    }
    void onAdFinish(AdvertBaseController*) override { heard.push_back("finish"); }
    std::vector<std::string> heard;
};

// Builds a unit's configuration. A limit of zero or less in loadSecond or showTimes switches that
// rule off, and a null adid leaves the key out altogether, giving a controller without an id.
Mivo::Json unit(int loadSecond, int showTimes, const char* adid = "unit-1") {
    Mivo::Json j = {{"source", "Admob"}, {"loadSecond", loadSecond}, {"showTimes", showTimes}};
    if (adid != nullptr) j["adid"] = adid;
    return j;
}

class AdvertBaseControllerTest : public testsupport::ServicesFixture {
protected:
    // The suffix brings its own leading space and, for some operations, a trailing one, as in "
    // baseOnLoaded ". The spaces are part of the expected text.
    std::string line(const std::string& suffix, const std::string& id = "unit-1") const {
        return "MIVOMSG AdvertBaseController TestController ID " + id + " source Admob" + suffix;
    }
    // The last analytics event: its name and parameter text.
    std::pair<std::string, std::string> lastEvent() const {
        // Argument 2 of the host call is the event name and argument 3 the parameter text. An
        // absent value, or no report at all, reads as an empty string.
        const auto calls = m_host->callsTo("reportEvent");
        if (calls.empty()) return {};
        const auto& args = calls.back().args;
        return {std::get<std::optional<std::string>>(args[2]).value_or(""),
                std::get<std::optional<std::string>>(args[3]).value_or("")};
    }
    // The fixture holds the owning reference, because the controller keeps just a weak one. A
    // listener made only for the load call would be gone before the first event.
    std::shared_ptr<RecordingListener> m_listener = std::make_shared<RecordingListener>();
};

TEST_F(AdvertBaseControllerTest, EveryNetworkEventLogsTellsTheListenerAndReportsOnce) {
    TestController c(unit(0, 0), AdvertManager::ADTYPE_INTERSTITIAL);
    // Hands the listener over before the cases begin; the log and report of this load are wiped by
    // the first pass of the loop.
    c.load(nullptr, m_listener);
    // One event to raise and what must follow from it. An empty heard means that the listener must
    // not be called, as for a request.
    struct Case {
        std::function<void()> raise;
        std::string suffix;
        LogLevel level;
        std::string heard;
        std::string params;
    };
    // Parameters are name,value pairs joined by bars. An event without a message has no
    // event-value pair: baseOnError("no fill|3") adds one, baseOnError(std::nullopt) does not.
    const std::string head = "reporter,unity|ad-id,unit-1|event-name,";
    const std::vector<Case> cases = {
        {[&] { c.baseOnRequest(); }, " baseOnRequest", LogLevel::Info, "", head + "request"},
        {[&] { c.baseOnLoaded(); }, " baseOnLoaded ", LogLevel::Info, "loaded", head + "onAdReady"},
        {[&] { c.baseOnShowed(); }, " baseOnShowed ", LogLevel::Info, "showed", head + "onAdShow"},
        {[&] { c.baseOnClicked(); }, " baseOnClicked ", LogLevel::Info, "clicked", head + "onAdClick"},
        {[&] { c.baseOnRewarded("10 coins"); }, " baseOnRewarded ", LogLevel::Info, "rewarded 10 coins",
         head + "onAdRewarded"},
        {[&] { c.baseOnError("no fill|3"); }, " baseOnError no fill|3", LogLevel::Error, "error no fill|3",
         head + "onAdFailed|event-value,no fill|3"},
        {[&] { c.baseOnError(std::nullopt); }, " baseOnError ", LogLevel::Error, "error <absent>", head + "onAdFailed"},
        {[&] { c.baseOnFinish("closed"); }, " baseOnFinish closed", LogLevel::Info, "finish",
         head + "onAdClosed|event-value,closed"},
        {[&] { c.baseOnDislike("ugly"); }, " baseOnDislike ugly", LogLevel::Info, "finish",
         head + "onSelected dislike|event-value,ugly"},
        {[&] { c.baseOnDislike(std::nullopt); }, " baseOnDislike ", LogLevel::Info, "", head + "onSelected dislike"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.suffix);
        // Clearing all three records lets each pass check the effects of its own event, including
        // that exactly one report was sent.
        log().clear();
        host().clear();
        m_listener->heard.clear();
        k.raise();
        EXPECT_TRUE(log().contains(k.level, line(k.suffix)));
        EXPECT_EQ(m_listener->heard, k.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.heard});
        ASSERT_EQ(m_host->callsTo("reportEvent").size(), 1u);
        EXPECT_EQ(lastEvent(), std::make_pair(std::string("Admob-Interstitial"), k.params));
    }
}

TEST_F(AdvertBaseControllerTest, StatesAndThePendingShow) {
    TestController c(unit(0, 0), AdvertManager::ADTYPE_REWARDVIDEO);
    EXPECT_EQ(c.state(), AdvertBaseController::STATE_IDLE);
    // No load is needed first: the event itself moves the controller from idle to loaded.
    c.baseOnLoaded();
    EXPECT_EQ(c.state(), AdvertBaseController::STATE_LOADED);
    c.baseOnShowed();
    c.baseOnClicked();
    c.baseOnFinish("x");
    EXPECT_EQ(c.state(), AdvertBaseController::STATE_LOADED) << "shows and closes leave the state";
    c.baseOnError("e");
    EXPECT_EQ(c.state(), AdvertBaseController::STATE_ERROR);

    // loadAndShow on a fresh ad shows at once with the given arguments.
    TestController fresh(unit(0, 0), AdvertManager::ADTYPE_INTERSTITIAL);
    fresh.baseOnLoaded();
    EXPECT_TRUE(fresh.loadAndShow(nullptr, m_listener));
    EXPECT_EQ(fresh.shows, 1);
    EXPECT_EQ(fresh.loads, 0);

    // On an expired one it loads, and the show follows the load.
    TestController stale(unit(5, 0), AdvertManager::ADTYPE_INTERSTITIAL);
    stale.loadAndShow(nullptr, m_listener);
    EXPECT_EQ(stale.shows, 0);
    // Only a lower bound, because the check for expiry starts a load of its own besides the one
    // loadAndShow asks for.
    EXPECT_GE(stale.loads, 1);
    stale.baseOnLoaded();
    EXPECT_EQ(stale.shows, 1);
    stale.baseOnLoaded();
    EXPECT_EQ(stale.shows, 2) << "the pending show stays until a show, finish or error";
    // A show that really happened settles the pending one, so the next loaded event no longer
    // starts a show.
    stale.baseOnShowed();
    stale.baseOnLoaded();
    EXPECT_EQ(stale.shows, 2);
}

TEST_F(AdvertBaseControllerTest, ExpiryCountsTenthsOfAMillisecond) {
    TestController inter(unit(30, 0), AdvertManager::ADTYPE_INTERSTITIAL);
    // Asking is not free of effects: when the ad is expired, Loaded returns false and also starts
    // a reload, which the count on the next line confirms.
    EXPECT_FALSE(inter.Loaded()) << "never loaded counts as expired";
    EXPECT_EQ(inter.loads, 1);
    inter.baseOnLoaded();
    // A loadSecond of 30 allows an age of 30,000 ticks. At exactly 30,000 the ad is still fresh
    // and no reload starts; at 31,000 below it has expired.
    m_clock->advance(30'000);
    log().clear();
    EXPECT_TRUE(inter.Loaded());
    EXPECT_EQ(inter.loads, 1);
    m_clock->advance(1'000);  // 31,000 ticks since the load
    EXPECT_FALSE(inter.Loaded());
    EXPECT_TRUE(log().contains(LogLevel::Error, line(" CacheTime touch, reload")));
    EXPECT_EQ(inter.loads, 2);

    inter.baseOnLoaded();
    m_clock->advance(-10'000'000);  // the clock set back: a negative age is fresh
    EXPECT_TRUE(inter.Loaded());

    TestController banner(unit(1, 0), AdvertManager::ADTYPE_BANNER);
    banner.baseOnLoaded();
    m_clock->advanceSeconds(3600);
    EXPECT_TRUE(banner.Loaded()) << "banners never expire";

    // Zero and negative limits turn expiry off, so even an ad that was never loaded passes the
    // check and no load is started.
    for (int limit : {0, -5}) {
        TestController never(unit(limit, 0), AdvertManager::ADTYPE_INTERSTITIAL);
        EXPECT_TRUE(never.Loaded()) << limit;
        EXPECT_EQ(never.loads, 0);
    }
}

TEST_F(AdvertBaseControllerTest, ShowCountRule) {
    TestController once(unit(0, 1), AdvertManager::ADTYPE_INTERSTITIAL);
    once.load(nullptr, m_listener);
    once.baseOnLoaded();
    log().clear();
    // The first show reaches the limit of 1: the listener is told, then the reload brings the
    // count to 2, one load by the test and one by the controller.
    once.baseOnShowed();
    EXPECT_EQ(m_listener->heard.back(), "showed");
    EXPECT_TRUE(log().contains(LogLevel::Info, line(" showDate touch, reload")));
    EXPECT_EQ(once.loads, 2);
    // A finished load starts the show count again from zero, so the new ad has its full number of
    // shows.
    once.baseOnLoaded();
    EXPECT_EQ(once.showTimes(), 0);

    for (int limit : {0, -1}) {
        TestController unlimited(unit(0, limit), AdvertManager::ADTYPE_INTERSTITIAL);
        // Three shows in a row start no reload when the limit is zero or negative.
        for (int i = 0; i < 3; ++i) unlimited.baseOnShowed();
        EXPECT_EQ(unlimited.loads, 0) << limit;
    }
    TestController banner(unit(0, 1), AdvertManager::ADTYPE_BANNER);
    banner.baseOnShowed();
    EXPECT_EQ(banner.loads, 0) << "banners are not reloaded by shows";
}

TEST_F(AdvertBaseControllerTest, SceneObjectAndListenerAreHeldWeakly) {
    // The engine owns the scene object, so removing it there is enough to make the controller's
    // stored reference count as absent.
    Mivo::platform::scene::Engine engine;
    SceneObjectRef object = engine.createObject("caller").shared_from_this();
    TestController c(unit(0, 0), AdvertManager::ADTYPE_INTERSTITIAL);
    c.load(object, m_listener);
    EXPECT_TRUE(c.sceneObjectStored());
    c.load(nullptr, {});
    EXPECT_TRUE(c.sceneObjectStored()) << "absent arguments leave the stored ones";
    // The listener was passed as absent in the second load, so hearing this event proves that the
    // first one was kept.
    c.baseOnLoaded();
    EXPECT_EQ(m_listener->heard.size(), 1u);

    c.baseOnDislike(std::nullopt);
    EXPECT_TRUE(c.sceneObjectStored()) << "a dislike without info forgets nothing";
    c.baseOnDislike("why");
    EXPECT_FALSE(c.sceneObjectStored());

    // Stores the object again after the dislike cleared it, so that the removal below has
    // something to act on.
    c.load(object, {});
    engine.removeObject(*object.get());
    EXPECT_FALSE(c.sceneObjectStored()) << "a removed object counts as absent";

    // This drops the last owning reference. The event that follows must find the listener gone and
    // skip it, not call into a destroyed object.
    m_listener.reset();  // the listener is destroyed
    c.baseOnShowed();    // and is not called
    c.close();
    EXPECT_FALSE(c.sceneObjectStored());
}

TEST_F(AdvertBaseControllerTest, DebugModeUsesTheTestIdButEqualsComparesConfiguredIds) {
    // Debug mode changes the id that is loaded, logged and reported, but not the one Equals uses.
    // So a and b differ although both load test-unit, a and a2 are equal although they load
    // different units, and the same id with another ad type is not equal.
    TestController a(unit(0, 0, "unit-a"), AdvertManager::ADTYPE_INTERSTITIAL, true, "test-unit");
    TestController b(unit(0, 0, "unit-b"), AdvertManager::ADTYPE_INTERSTITIAL, true, "test-unit");
    TestController a2(unit(0, 0, "unit-a"), AdvertManager::ADTYPE_INTERSTITIAL, false, "test-unit");
    TestController aBanner(unit(0, 0, "unit-a"), AdvertManager::ADTYPE_BANNER);
    EXPECT_EQ(a.ID(), "test-unit");
    EXPECT_EQ(a2.ID(), "unit-a");
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_TRUE(a.Equals(&a2));
    EXPECT_FALSE(a.Equals(&aBanner));
    EXPECT_FALSE(a.Equals(nullptr));
    a.baseOnRequest();
    EXPECT_EQ(lastEvent().second, "reporter,unity|ad-id,test-unit|event-name,request");

    // Without an adid and a test id, ID() is absent. The log line then has nothing between "ID"
    // and "source", which leaves two spaces in the expected text.
    TestController noId(unit(0, 0, nullptr), AdvertManager::ADTYPE_INTERSTITIAL);
    EXPECT_FALSE(noId.ID());
    log().clear();
    noId.load(nullptr, {});
    EXPECT_TRUE(log().contains(LogLevel::Info, "MIVOMSG AdvertBaseController TestController ID  source Admob load called"));
}

}  // namespace
