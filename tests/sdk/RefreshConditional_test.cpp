// What the refreshes ask at scale, on a canned client: the stored copy's ETag goes with
// the next request and a 304 keeps the copy; a request that failed is made again after
// pauses spread by the random source.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <mivo/platform/http/HttpClient.h>
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/sandbox/http/CannedHttpClient.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "sdk/testing/Access.h"
#include "tests/support/FakeController.h"
#include "tests/support/TestServices.h"

namespace conditionalrefreshtest {

using Mivo::MIVOManager;
using Mivo::MIVOUtil;
using Mivo::advertisement::AdvertManager;
using Mivo::platform::LogLevel;
using Mivo::platform::http::Response;

// Both addresses share the host that SetUp puts in server_host. The canned client files its
// answers by the full address, so these must match what the refreshes build, letter for letter.
const std::string kGbUrl = "https://config.example.com/appserver/index.php/GetGBConfig";
const std::string kAdUrl = "https://config.example.com/appserver/index.php/GetADConfig";
// The two refreshes write the same messages and differ only in this opening, which is how a test
// tells whose line it reads.
const std::string kManager = "MIVOMSG MIVOManager adver ";
const std::string kAdvert = "MIVOMSG AdvertManager ";
// Compared as a whole, so the order of the fields counts as well as their values.
const std::string kForm = "did=0123456789abcdef0123456789abcdef&package_name=com.example.thirstytree&channel=gp&os=Android";

// Equal, byte for byte, to gbcfg("Thirsty Tree").
const std::string kGbAsset = R"({"appname":"Thirsty Tree","appdesc":"d","channel":"gp","debug":false})";
// Only the name varies, so two configurations made here differ exactly when their names do. The
// name is put in without escaping and must hold no quotes.
std::string gbcfg(const std::string& appname) {
    return R"({"appname":")" + appname + R"(","appdesc":"d","channel":"gp","debug":false})";
}
// The smallest advertisement configuration used here: one vendor and one placement with one unit.
// The placement's name tells the asset's copy from a served one.
std::string adcfg(const std::string& placement) {
    return R"({"vendorList":[{"name":"Admob","appid":"admob"}],"placeList":[{"name":")" + placement +
           R"(","type":"Interstitial","playModel":"Priority","launchTime":0,"show":true,)"
           R"("adList":[{"source":"Admob","adid":"unit","loadSecond":0,"showTimes":0}]}]})";
}

// A status of 400 or more is marked as an HTTP error with its status line as the text. A 304 is
// below that and arrives as an ordinary answer with no body, so the refresh has to look at the
// status itself.
Response answer(long status, std::string body, Mivo::platform::http::Headers headers = {}) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    if (status >= 400) {
        r.httpError = true;
        r.error = "HTTP/1.1 " + std::to_string(status);
    }
    return r;
}
// The request never reached a server: the network flag is set and there is no HTTP error beside
// it.
Response noAnswer() {
    Response r;
    r.networkError = true;
    r.error = "Could not resolve host: config.example.com";
    return r;
}
Mivo::platform::http::Headers etag(const std::string& value) { return {{"ETag", value}}; }

class ConditionalRefreshTest : public testsupport::ServicesFixture {
protected:
    // The host name and both assets are put in place before start() runs the manager's init.
    void SetUp() override {
        ServicesFixture::SetUp();
        services().config.set("server_host", "config.example.com");
        writeAsset("gbcfg.json", kGbAsset);
        writeAsset("adcfg.json", adcfg("asset_it"));
        start();
    }
    // Takes the client out before the base fixture tears down its services, so that none stays
    // wired for later tests.
    void TearDown() override {
        Mivo::platform::http::wireHttpClient(nullptr);
        ServicesFixture::TearDown();
    }

    // A new app start on the same settings store, with a client that has sent nothing.
    void start() {
        // The reset comes first because the wiring below has to be done anew for each start, and
        // all of it has to stand before init. The settings store is left alone, which is what lets
        // one start see what the last one stored.
        Mivo::testing::resetProcessState();
        Mivo::testing::Access::setControllerMaker(&testsupport::FakeController::make);
        Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
        m_http = std::make_shared<Mivo::sandbox::http::CannedHttpClient>();
        Mivo::platform::http::wireHttpClient(m_http);
        ASSERT_TRUE(MIVOManager::init());
        // Drops what init itself logged and sent to the host, so the tests count only what the
        // refresh does.
        m_log->clear();
        m_host->clear();
        m_sentAt.clear();
    }

    // Frames of 1/60 s until the task has finished, noting the game time at which each
    // request went out.
    void run(const std::shared_ptr<Mivo::platform::StepTask>& task) {
        // Steps once at time zero before the task starts. Requests are noted before the client is
        // polled, so each gets the time of the step that sent it, and the loop after the last
        // frame picks up any sent in the final step.
        auto& tasks = *services().tasks;
        double gameTime = 0;
        tasks.step(gameTime);
        tasks.start(task);
        // At most 3600 frames, which is 60 seconds of game time. The pauses between requests must
        // fit in that, or the check at the end fails instead of the test hanging.
        for (int frame = 0; frame < 60 * 60 && !task->finished(); ++frame) {
            while (m_sentAt.size() < m_http->sent().size()) m_sentAt.push_back(gameTime);
            m_http->poll();
            gameTime += 1.0 / 60;
            tasks.step(gameTime);
        }
        while (m_sentAt.size() < m_http->sent().size()) m_sentAt.push_back(gameTime);
        ASSERT_TRUE(task->finished());
    }
    // The global refresh goes on to the advertisement refresh when it is done, so a test that runs
    // it has to prepare an answer for both addresses.
    std::shared_ptr<Mivo::platform::StepTask> refreshGlobal() { return MIVOManager::updateRemoteConfig(); }
    std::shared_ptr<Mivo::platform::StepTask> refreshAds() {
        return AdvertManager::Instance()->updateRemoteConfig(std::string("gp"));
    }
    // Gives copies in the order sent. Callers that index the result check its size first, since a
    // request that was never made leaves it empty.
    std::vector<Mivo::sandbox::http::CannedHttpClient::Sent> sentTo(const std::string& url) const {
        std::vector<Mivo::sandbox::http::CannedHttpClient::Sent> out;
        for (const auto& s : m_http->sent())
            if (s.url == url) out.push_back(s);
        return out;
    }
    // Counts how often a new global configuration was passed to the host, which should happen only
    // when the text has changed.
    std::size_t setGBConfigCalls() const { return m_host->callsTo("setGBConfig").size(); }
    std::vector<std::string> linesAt(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& e : m_log->entries())
            if (e.level == level) out.push_back(e.line);
        return out;
    }

    std::shared_ptr<Mivo::sandbox::http::CannedHttpClient> m_http;
    std::vector<double> m_sentAt;
};

// ------------------------------------------------------------------ the conditional request

TEST_F(ConditionalRefreshTest, AnUnchangedConfigurationIsAskedForWithItsETagAndKeptOnA304) {
    struct Case {
        const char* what;
        std::string url;
        std::string key;
        std::string body;
        std::string tag;
        bool global;
    };
    // The same steps are run for both refreshes. They differ in address, settings key and log
    // opening, and in the global one being followed by the other.
    const std::vector<Case> cases = {
        {"global", kGbUrl, "gbconfig", gbcfg("Served"), kManager, true},
        {"advertisement", kAdUrl, "adconfig", adcfg("served_it"), kAdvert, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each row, so the first request starts with nothing stored. It must be in
        // place before start().
        services().settings = Mivo::platform::SettingsStore::inMemory();
        start();
        m_http->answer(c.url, answer(200, c.body, etag("W/\"65f0-1b8\"")));
        // Needed by the global row for the refresh that follows. In the advertisement row it stays
        // unused, as the check for one request shows.
        m_http->answer(kAdUrl, answer(404, ""));
        run(c.global ? refreshGlobal() : refreshAds());
        ASSERT_EQ(MIVOUtil::getPreferenceString(c.key), c.body);
        ASSERT_EQ(sentTo(c.url).size(), 1u);
        EXPECT_TRUE(sentTo(c.url)[0].headers.empty()) << "nothing stored yet: nothing to name";
        EXPECT_EQ(sentTo(c.url)[0].body, kForm);

        // The next start asks with the copy's ETag, in the header and in the form.
        start();
        m_http->answer(c.url, answer(304, "", etag("\"65f0-1b8\"")));
        m_http->answer(kAdUrl, answer(404, ""));
        run(c.global ? refreshGlobal() : refreshAds());
        ASSERT_EQ(sentTo(c.url).size(), 1u);
        const Mivo::platform::http::Headers expected = {{"If-None-Match", "W/\"65f0-1b8\""}};
        EXPECT_EQ(sentTo(c.url)[0].headers, expected);
        // In the form the tag is percent-encoded, with / as %2F and the quote as %22, while the
        // header carries it as it came, the W/ included.
        EXPECT_EQ(sentTo(c.url)[0].body, kForm + "&etag=W%2F%2265f0-1b8%22") << "the form's four fields come first";
        EXPECT_TRUE(m_log->contains(LogLevel::Info, c.tag + "get remote config same with local (not modified)"));
        EXPECT_EQ(MIVOUtil::getPreferenceString(c.key), c.body) << "the copy is kept";
        EXPECT_EQ(setGBConfigCalls(), 0u);
        // The 304 itself must not count as an error. The single error line in the global row comes
        // from the 404 prepared above.
        EXPECT_TRUE(linesAt(LogLevel::Error).size() == (c.global ? 1u : 0u)) << "only the ad refresh's 404";
        if (c.global) {
            EXPECT_EQ(sentTo(kAdUrl).size(), 1u) << "the ad refresh still runs";
        } else {
            // A 304 leaves the configuration already in use alone, so no placements are set aside
            // for a change.
            EXPECT_FALSE(AdvertManager::Instance()->hasBackupPlacements()) << "nothing applied again";
        }
    }
}

// The ETag kept is the one that came with the stored text, and only one that is safe to
// send back; without one, a 304 vouches for nothing and nothing is taken from it.
TEST_F(ConditionalRefreshTest, OnlyAWellFormedETagOfTheStoredTextIsSentBack) {
    const std::string body = adcfg("served_it");
    struct Case {
        const char* what;
        std::optional<std::string> given;       // the ETag of the 200 that gave the copy
        std::optional<std::string> sentBack;    // what the next request names
    };
    // A tag goes back only if it is quoted and holds no blank or control character. The long one
    // has 302 characters with its quotes and is turned down as well.
    const std::vector<Case> cases = {
        {"none given", std::nullopt, std::nullopt},
        {"a strong one", "\"abc\"", "\"abc\""},
        {"not quoted", "abc", std::nullopt},
        {"a blank inside", "\"a b\"", std::nullopt},
        {"a control character", "\"a\x01\"", std::nullopt},
        {"too long", "\"" + std::string(300, 'a') + "\"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services().settings = Mivo::platform::SettingsStore::inMemory();
        start();
        // The body is good in each row, so it is stored whatever its tag is like. A bad tag costs
        // only the saving on the next request.
        m_http->answer(kAdUrl, answer(200, body, c.given ? etag(*c.given) : Mivo::platform::http::Headers{}));
        run(refreshAds());
        ASSERT_EQ(MIVOUtil::getPreferenceString("adconfig"), body);

        start();
        // The same 304 is given in each row. It counts as unchanged only if the request named a
        // tag, and otherwise it is an empty answer and logged as an error.
        m_http->answer(kAdUrl, answer(304, ""));
        run(refreshAds());
        const auto sent = sentTo(kAdUrl);
        ASSERT_EQ(sent.size(), 1u);
        if (c.sentBack) {
            EXPECT_EQ(sent[0].headers, (Mivo::platform::http::Headers{{"If-None-Match", *c.sentBack}}));
            EXPECT_TRUE(m_log->contains(LogLevel::Info, kAdvert + "get remote config same with local (not modified)"));
        } else {
            EXPECT_TRUE(sent[0].headers.empty());
            EXPECT_EQ(sent[0].body, kForm);
            // A 304 to a question not asked holds no configuration.
            EXPECT_TRUE(m_log->contains(LogLevel::Error, kAdvert + "get remote config error"));
        }
        EXPECT_EQ(MIVOUtil::getPreferenceString("adconfig"), body) << "the copy stays in every case";
    }
}

TEST_F(ConditionalRefreshTest, TheETagFollowsTheStoredTextAsItChanges) {
    // An install that stored its copy before ETags were kept: the server's answer equal to
    // it gives the copy its ETag, so the next request can be answered with a 304.
    MIVOUtil::setPreferenceString("gbconfig", kGbAsset);
    // The text is the one already stored, so the host is told nothing, yet its tag is kept. The
    // next start proves it by sending "v1".
    m_http->answer(kGbUrl, answer(200, kGbAsset, etag("\"v1\"")));
    m_http->answer(kAdUrl, answer(404, ""));
    run(refreshGlobal());
    EXPECT_TRUE(m_log->contains(LogLevel::Info, kManager + "get remote config same with local"));
    EXPECT_EQ(setGBConfigCalls(), 0u);

    start();
    // The request names "v1" and the server has something newer, so text and tag are both
    // replaced, and this time the host is told.
    m_http->answer(kGbUrl, answer(200, gbcfg("Second"), etag("\"v2\"")));
    m_http->answer(kAdUrl, answer(404, ""));
    run(refreshGlobal());
    EXPECT_EQ(sentTo(kGbUrl)[0].headers, (Mivo::platform::http::Headers{{"If-None-Match", "\"v1\""}}));
    EXPECT_EQ(MIVOManager::getGBConfigString("appname"), "Second");
    EXPECT_EQ(setGBConfigCalls(), 1u);

    // The stored text written by someone else since: the ETag no longer speaks for it.
    MIVOUtil::setPreferenceString("gbconfig", gbcfg("Edited"));
    start();
    m_http->answer(kGbUrl, answer(304, ""));
    m_http->answer(kAdUrl, answer(404, ""));
    run(refreshGlobal());
    EXPECT_TRUE(sentTo(kGbUrl)[0].headers.empty());
    // The 304 to a request without a tag must not wipe the stored copy.
    EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), gbcfg("Edited"));

    // The newest answer's ETag goes with the newest copy.
    MIVOUtil::setPreferenceString("gbconfig", gbcfg("Second"));
    start();
    m_http->answer(kGbUrl, answer(304, ""));
    m_http->answer(kAdUrl, answer(404, ""));
    run(refreshGlobal());
    EXPECT_EQ(sentTo(kGbUrl)[0].headers, (Mivo::platform::http::Headers{{"If-None-Match", "\"v2\""}}));
    EXPECT_TRUE(m_log->contains(LogLevel::Info, kManager + "get remote config same with local (not modified)"));
}

// ------------------------------------------------------------------ asking again

TEST_F(ConditionalRefreshTest, AFailedRequestIsMadeAgainAfterPausesSpreadAtRandom) {
    // Pauses of half the step plus a random part of up to as much again: 1000 + 0 ms after
    // the first failure, 2000 + 2000 ms after the second.
    services().random = std::make_shared<Mivo::platform::ScriptedRandom>(std::vector<int>{0, 2000});
    // Two kinds of failure in a row, a server error and no connection. Both lead to another
    // request and count towards the same three.
    m_http->answer(kAdUrl, answer(503, "busy"));
    m_http->answer(kAdUrl, noAnswer());
    m_http->answer(kAdUrl, answer(200, adcfg("served_it")));
    run(refreshAds());

    ASSERT_EQ(m_sentAt.size(), 3u);
    // The leeway is two and a half frames, about 0.04 seconds, because requests go out only on a
    // frame.
    EXPECT_NEAR(m_sentAt[1] - m_sentAt[0], 1.0, 2.5 / 60) << "the answer's frame, then the pause";
    EXPECT_NEAR(m_sentAt[2] - m_sentAt[1], 4.0, 2.5 / 60);
    const std::vector<std::string> warnings = {
        kAdvert + "get remote config asks again in 1000 ms (2 of 3): HTTP/1.1 503",
        kAdvert + "get remote config asks again in 4000 ms (3 of 3): Could not resolve host: config.example.com",
    };
    // One warning for each repeat, naming the pause, the number of the coming request and the
    // reason for the last failure.
    EXPECT_EQ(linesAt(LogLevel::Warning), warnings);
    EXPECT_TRUE(linesAt(LogLevel::Error).empty()) << "a failure that was made good is no error";
    EXPECT_EQ(MIVOUtil::getPreferenceString("adconfig"), adcfg("served_it"));
    for (const auto& s : m_http->sent()) EXPECT_EQ(s.body, kForm) << "the same form each time";
}

TEST_F(ConditionalRefreshTest, WhatAServerMeansAndTheLastOfThreeFailuresAreAnsweredOnce) {
    struct Case {
        const char* what;
        std::vector<Response> answers;  // to the global request, in order
        std::size_t requests;
        std::string errorLine;
    };
    // Most refusals, such as 400 and 404, are final after one request, and so is a 200 with an
    // unusable body. A 429, a 5xx or no answer is tried up to three times, and the error line
    // tells the last failure, not the first.
    const std::vector<Case> cases = {
        {"404: the server means it", {answer(404, "")}, 1, kManager + "get remote config netRequest error HTTP/1.1 404"},
        {"400", {answer(400, "")}, 1, kManager + "get remote config netRequest error HTTP/1.1 400"},
        {"a body that is no configuration", {answer(200, "<html>")}, 1, ""},
        {"429, then twice no answer",
         {answer(429, ""), noAnswer(), noAnswer()},
         3,
         kManager + "get remote config netRequest error Could not resolve host: config.example.com"},
        {"500 three times", {answer(500, ""), answer(500, ""), answer(500, "")}, 3,
         kManager + "get remote config netRequest error HTTP/1.1 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is kept from row to row here. That does no harm as long as no row stores
        // anything, which the end of each round checks.
        start();
        for (const auto& a : c.answers) m_http->answer(kGbUrl, a);
        m_http->answer(kAdUrl, answer(404, ""));
        run(refreshGlobal());
        EXPECT_EQ(sentTo(kGbUrl).size(), c.requests);
        EXPECT_EQ(sentTo(kAdUrl).size(), 1u) << "the ad refresh runs once the global one has its answer";
        // A warning announces a repeat, so there is one fewer than there are requests, and none
        // when the first answer is final.
        EXPECT_EQ(linesAt(LogLevel::Warning).size(), c.requests - 1);
        // The row with the unusable body names no expected line, so for it only the counts and the
        // untouched store are checked.
        if (!c.errorLine.empty()) {
            std::size_t seen = 0;
            // Adds one for each line equal to the expected one. The 404 of the advertisement
            // refresh is an error line too, but it opens differently and is not counted.
            for (const auto& l : linesAt(LogLevel::Error)) seen += l == c.errorLine;
            EXPECT_EQ(seen, 1u) << "the failure is told once, after the last request";
        }
        // A failed refresh leaves the store without a copy, and the host hears nothing.
        EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), std::nullopt);
        EXPECT_EQ(setGBConfigCalls(), 0u);
    }
}

}  // namespace conditionalrefreshtest
