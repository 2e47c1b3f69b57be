// The configuration refreshes and the download, against a real HTTPS server on
// 127.0.0.1 with a certificate of its own, through the libcurl client.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/http/HttpClient.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVONetRequest.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"
#include "sdk/testing/Access.h"
#include "tests/support/FakeController.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOManager;
using Mivo::MIVONetRequest;
using Mivo::MIVOUtil;
using Mivo::advertisement::AdvertManager;
using Mivo::platform::LogLevel;
using testsupport::LoopbackHttpsServer;

// Server paths of the global and the advertisement configuration. The host part comes from the
// "server_host" setting, which useServer points at the loopback server.
const std::string kGbPath = "/appserver/index.php/GetGBConfig";
const std::string kAdPath = "/appserver/index.php/GetADConfig";
// The prefixes with which the three components begin their log lines. The trailing space belongs
// to the prefix, so an expected text can follow directly.
const std::string kManager = "MIVOMSG MIVOManager adver ";
const std::string kAdvert = "MIVOMSG AdvertManager ";
const std::string kUtil = "MIVOMSG MIVOUtil ";

// `extra` goes inside the object just before the closing brace, so it must begin with a comma, as
// in ,"base_application_id":null.
std::string gbcfg(const std::string& channel, const std::string& extra = "") {
    return R"({"appname":"Thirsty Tree","appdesc":"d","channel":")" + channel + R"(","debug":false)" + extra + "}";
}

// One interstitial placement of one Admob unit.
std::string adcfg(const std::string& placement, const std::string& topOnKey = "") {
    std::string vendors = R"({"name":"Admob","appid":"admob"})";
    // A key adds a second vendor whose appid carries the key after a bar, which lets a test look
    // for the key in the log.
    if (!topOnKey.empty()) vendors += R"(,{"name":"TopOn","appid":"a5f0c0ffee0001|)" + topOnKey + R"("})";
    return R"({"vendorList":[)" + vendors + R"(],"placeList":[{"name":")" + placement +
           R"(","type":"Interstitial","playModel":"Priority","launchTime":0,"show":true,)"
           R"("adList":[{"source":"Admob","adid":"unit-)" + placement + R"(","loadSecond":0,"showTimes":0}]}]})";
}

std::string readFile(const std::filesystem::path& p) { return Mivo::platform::readWholeFile(p).value_or("<no file>"); }

class RefreshTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The process state is reset first, then the server and the client are set for the test.
        freshProcess();
        useServer(m_server.hostAndPort(), m_server.caBundlePath().string());
    }

    // As if the app had started again on the same settings store.
    void freshProcess() {
        Mivo::testing::resetProcessState();
        Mivo::testing::Access::setControllerMaker(&testsupport::FakeController::make);
        Mivo::adnetworks::wireAdNetworks(std::make_shared<Mivo::sandbox::adnetworks::AdNetworks>());
        m_server.clearReceived();
        m_log->clear();
    }

    void useServer(const std::string& hostAndPort, const std::optional<std::string>& caBundle) {
        services().config.set("server_host", hostAndPort);
        Mivo::platform::http::wireHttpClient(Mivo::platform::http::makeCurlClient(Mivo::platform::http::ClientOptions{caBundle}));
    }

    // Needs a fresh process, because a repeated init returns false. The assertion leaves just this
    // helper when it fails; the calling test goes on.
    void startSdk(const std::string& gbAsset = gbcfg("gp"), const std::string& adAsset = adcfg("asset_it")) {
        writeAsset("gbcfg.json", gbAsset);
        writeAsset("adcfg.json", adAsset);
        ASSERT_TRUE(MIVOManager::init());
        m_log->clear();
        m_host->clear();
    }

    // Runs the task frame by frame until it has finished; the loopback server answers
    // within milliseconds, the bound only keeps a broken test from hanging.
    void run(const std::shared_ptr<Mivo::platform::StepTask>& task) {
        auto& tasks = *services().tasks;
        tasks.start(task);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        double gameTime = 0;
        while (tasks.runningCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            Mivo::platform::http::httpClient().wait(std::chrono::milliseconds(20));
            gameTime += 1.0 / 60;
            tasks.step(gameTime);
        }
        ASSERT_TRUE(task->finished()) << "the task did not finish";
    }

    // Returns the lines of one component without their prefix, in the order they were logged.
    std::vector<std::string> lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : m_log->lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
        return out;
    }
    // Compares the whole line. loggedStartingWith is for lines whose end varies, such as the
    // client's own error text.
    bool logged(LogLevel level, const std::string& line) const { return m_log->contains(level, line); }
    bool loggedStartingWith(LogLevel level, const std::string& prefix) const {
        for (const auto& e : m_log->entries())
            if (e.level == level && e.line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Counts by path alone, whatever the method and whatever the answer was.
    std::size_t requestsTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : m_server.received())
            if (r.path == path) ++n;
        return n;
    }
    std::size_t setGBConfigCalls() const {
        std::size_t n = 0;
        for (const auto& c : hostCalls())
            if (c.method == "setGBConfig") ++n;
        return n;
    }
    std::string url(const std::string& path) const { return m_server.url(path); }

    // A new fixture object is made for each test, so the server and the answers set on it are not
    // shared between tests.
    LoopbackHttpsServer m_server;
};

// ------------------------------------------------------------------ the device form

TEST_F(RefreshTest, DeviceFormNamesThePackageByTheConfigurationOrTheApp) {
    struct Case {
        const char* what;
        std::optional<std::string> config;  // the global configuration read first, if any
        std::string packageName;
    };
    const std::vector<Case> cases = {
        {"no configuration read", std::nullopt, "com.example.thirstytree"},
        {"no base_application_id", gbcfg("gp"), "com.example.thirstytree"},
        {"a JSON null", gbcfg("gp", R"(,"base_application_id":null)"), "com.example.thirstytree"},
        {"another id", gbcfg("gp", R"(,"base_application_id":"com.example.other")"), "com.example.other"},
        {"an empty id", gbcfg("gp", R"(,"base_application_id":"")"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshProcess();
        if (c.config) {
            ASSERT_TRUE(Mivo::testing::Access::readGbConfig(*c.config));
        }
        const Mivo::platform::http::Form form = MIVOUtil::getWebRequestParam(std::string("gp"));
        const Mivo::platform::http::Form expected = {{"did", "0123456789abcdef0123456789abcdef"},
                                               {"package_name", c.packageName},
                                               {"channel", "gp"},
                                               {"os", "Android"}};
        EXPECT_EQ(form, expected);
        EXPECT_TRUE(logged(LogLevel::Info, kUtil + "getWebRequestParam did 0123456789abcdef0123456789abcdef package_name " +
                                               c.packageName + " channel gp"));
    }
}

TEST_F(RefreshTest, RefreshPostsTheDeviceFormEncoded) {
    // The channel holds characters outside ASCII, a space and an ampersand. In the body the
    // characters become percent-encoded UTF-8 bytes, the space a plus sign and the ampersand %26.
    // Unencoded, the ampersand would end the channel field after "1".
    startSdk(gbcfg("渠道 1&2"));
    m_server.answer("POST", kGbPath, 200, gbcfg("渠道 1&2"));
    m_server.answer("POST", kAdPath, 404, "");
    run(MIVOManager::updateRemoteConfig());

    const auto received = m_server.received();
    // Exactly two requests, global first. The fatal check protects the indexing that follows.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, kGbPath);
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].body,
              "did=0123456789abcdef0123456789abcdef&package_name=com.example.thirstytree"
              "&channel=%E6%B8%A0%E9%81%93+1%262&os=Android");
    EXPECT_EQ(received[1].path, kAdPath);
    // The global answer left the channel and the package as they were, so the advertisement
    // request carries the same form.
    EXPECT_EQ(received[1].body, received[0].body);
    EXPECT_TRUE(logged(LogLevel::Info, kManager + "updateRemoteConfig " + url(kGbPath)));
    EXPECT_TRUE(logged(LogLevel::Info, kAdvert + "updateRemoteConfig " + url(kAdPath)));
}

// ------------------------------------------------------------------ the global refresh

// Hands every call on to the test's host and, at the host's "setGBConfig", notes what the
// SDK had done by then: the configuration in use and the stored copy.
class WatchingHost final : public Mivo::platform::host::HostBridge {
public:
    explicit WatchingHost(std::shared_ptr<Mivo::platform::host::HostBridge> inner) : m_inner(std::move(inner)) {}
    std::shared_ptr<Mivo::platform::host::HostClass> findClass(const std::string& fullName) override {
        return std::make_shared<Class>(m_inner->findClass(fullName), m_seen);
    }
    struct Seen {
        std::optional<std::string> channelInUse;
        std::optional<std::string> stored;
    };
    std::vector<Seen>& seen() { return *m_seen; }

private:
    class Class final : public Mivo::platform::host::HostClass {
    public:
        Class(std::shared_ptr<Mivo::platform::host::HostClass> inner, std::shared_ptr<std::vector<Seen>> seen)
            : m_inner(std::move(inner)), m_seen(std::move(seen)) {}
        const std::string& name() const override { return m_inner->name(); }
        void callStatic(const std::string& method, const std::vector<Mivo::platform::host::HostArg>& args) override {
            if (method == "setGBConfig")
                m_seen->push_back({MIVOManager::channel(), MIVOUtil::getPreferenceString("gbconfig")});
            m_inner->callStatic(method, args);
        }

    private:
        std::shared_ptr<Mivo::platform::host::HostClass> m_inner;
        std::shared_ptr<std::vector<Seen>> m_seen;
    };
    std::shared_ptr<Mivo::platform::host::HostBridge> m_inner;
    std::shared_ptr<std::vector<Seen>> m_seen = std::make_shared<std::vector<Seen>>();
};

TEST_F(RefreshTest, GlobalRefreshTakesANewConfigurationThenRefreshesAdsWithItsChannel) {
    // Put in place before the SDK starts, so that host classes looked up from then on come
    // wrapped.
    auto watching = std::make_shared<WatchingHost>(services().host);
    services().host = watching;
    startSdk(gbcfg("gp"));
    const std::string fresh = gbcfg("huawei", R"(,"base_application_id":"com.example.cn")");
    m_server.answer("POST", kGbPath, 200, fresh);
    m_server.answer("POST", kAdPath, 404, "");
    run(MIVOManager::updateRemoteConfig());

    EXPECT_EQ(MIVOManager::channel(), "huawei") << "in use at once";
    EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), fresh);
    // Makes sure that there is a call before back() is used on the list.
    ASSERT_EQ(setGBConfigCalls(), 1u);
    EXPECT_EQ(hostCalls().back().method, "setGBConfig");
    ASSERT_FALSE(hostCalls().back().args.empty());
    EXPECT_EQ(std::get<std::optional<std::string>>(hostCalls().back().args.back()), fresh) << "the body, as received";
    // Read, stored, then handed to the host: when the host hears it, it is in use and kept.
    ASSERT_EQ(watching->seen().size(), 1u);
    EXPECT_EQ(watching->seen()[0].channelInUse, "huawei");
    EXPECT_EQ(watching->seen()[0].stored, fresh);
    EXPECT_TRUE(logged(LogLevel::Info, kManager + "get remote config " + fresh));

    const auto received = m_server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].path, kAdPath);
    // Channel and package both come from the answer just received. The values used at the start
    // would have given "gp" and the app's own package name.
    EXPECT_EQ(received[1].body,
              "did=0123456789abcdef0123456789abcdef&package_name=com.example.cn&channel=huawei&os=Android");
}

TEST_F(RefreshTest, GlobalAnswersThatChangeNothingStillRefreshTheAds) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        LogLevel level;
        std::string line;  // a prefix of the line when the server is not reached
        // Closed stands for a port where nothing listens. Untrusted reaches the running server but
        // leaves its certificate out of the client's bundle.
        enum class Server { Answers, Closed, Untrusted } server = Server::Answers;
    };
    using Server = Case::Server;
    // The channel equals that of the asset, so init keeps this stored copy. One row also sends the
    // same text back as the answer, which has to match it exactly.
    const std::string stored = gbcfg("gp", R"(,"base_application_id":"com.example.thirstytree")");
    const std::vector<Case> cases = {
        {"an HTTP error status", 500, "oops", LogLevel::Error,
         kManager + "get remote config netRequest error HTTP/1.1 500 Internal Server Error"},
        {"an empty body", 200, "", LogLevel::Error, kManager + "get remote config error"},
        {"the stored text", 200, stored, LogLevel::Info, kManager + "get remote config same with local"},
        {"no answer at all", 0, "", LogLevel::Error, kManager + "get remote config netRequest error ", Server::Closed},
        // The system's store does not know the test server's certificate.
        {"a certificate that does not verify", 200, gbcfg("huawei"), LogLevel::Error,
         kManager + "get remote config netRequest error ", Server::Untrusted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshProcess();
        // Stored before the start, so that init finds it and runs on it.
        MIVOUtil::setPreferenceString("gbconfig", stored);
        startSdk(gbcfg("gp"));
        // Decides how the results are checked: a received answer gives a known line, while a
        // failed connection ends in text of the client's own.
        const bool reached = c.server == Server::Answers;
        // Changed after the start, so the failure meets an SDK that is already running.
        useServer(c.server == Server::Closed ? "127.0.0.1:" + std::to_string(LoopbackHttpsServer::closedPort())
                                             : m_server.hostAndPort(),
                  c.server == Server::Untrusted ? std::nullopt : std::optional(m_server.caBundlePath().string()));
        m_server.answer("POST", kGbPath, c.status, c.body);
        m_server.answer("POST", kAdPath, 404, "");
        run(MIVOManager::updateRemoteConfig());

        EXPECT_TRUE(reached ? logged(c.level, c.line) : loggedStartingWith(c.level, c.line));
        EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), stored) << "the stored copy stays";
        // The untrusted row offers the channel "huawei", so "gp" shows that its body was not used.
        EXPECT_EQ(MIVOManager::channel(), "gp");
        EXPECT_EQ(setGBConfigCalls(), 0u) << "the host is not told";
        if (reached) {
            EXPECT_EQ(requestsTo(kAdPath), 1u) << "the ad refresh still runs";
        } else {
            // The advertisement refresh goes to the same server and fails in the same way, so its
            // own error line is the proof that it ran.
            EXPECT_TRUE(loggedStartingWith(LogLevel::Error, kAdvert + "get remote config netRequest error "))
                << "the ad refresh still runs";
            // The connection fails before a request is sent, so the server's record stays empty.
            EXPECT_EQ(m_server.received().size(), 0u) << "no request reached a handler";
        }
    }
}

// A global body that cannot be used is neither stored nor handed on, and the
// advertisement refresh still runs, as after a network failure; one with a member of
// the wrong kind is used (that member read as absent), stored and handed on.
TEST_F(RefreshTest, GlobalBodiesThatAreRefusedOrMistypedAndTheAdRefreshAfterThem) {
    struct Case {
        std::string body;
        bool taken;
        std::string line;  // the error line it gives
    };
    const std::vector<Case> cases = {
        {"<html>busy</html>", false, "read gbcfg refused: not valid JSON"},
        {R"(["gp"])", false, "read gbcfg refused: not a JSON object but an array"},
        {R"({"channel":"gp","appname":["a"],"uselocal":"1"})", true,
         R"(read gbcfg "appname" is an array, not a text: read as absent)"},
        // Cut by the HTTP client as it arrives, at the same bound: never held whole.
        {R"({"channel":"gp","pad":")" + std::string(1024 * 1024, 'x') + R"("})", false,
         "get remote config netRequest error the answer is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        freshProcess();
        services().settings = Mivo::platform::SettingsStore::inMemory();
        startSdk(gbcfg("gp"));
        m_server.answer("POST", kGbPath, 200, c.body);
        run(MIVOManager::updateRemoteConfig());

        EXPECT_TRUE(loggedStartingWith(LogLevel::Error, kManager + c.line));
        EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), c.taken ? std::optional(c.body) : std::nullopt);
        EXPECT_EQ(MIVOManager::channel(), "gp");
        EXPECT_EQ(setGBConfigCalls(), c.taken ? 1u : 0u);
        EXPECT_EQ(requestsTo(kAdPath), 1u) << "the ad refresh still runs";
        for (const auto& l : m_log->lines()) EXPECT_LE(l.size(), 4200u) << "a logged configuration is cut";
    }
}

// An answer is compared with the stored copy byte for byte: one of the same length
// with other bytes is a new configuration, for either refresh.
TEST_F(RefreshTest, AnAnswerOfTheStoredCopysLengthWithOtherBytesIsNew) {
    const std::string storedGb = gbcfg("gp");
    const std::string freshGb = gbcfg("hw");
    const std::string storedAd = adcfg("aaaa_it");
    const std::string freshAd = adcfg("bbbb_it");
    ASSERT_EQ(storedGb.size(), freshGb.size());
    ASSERT_EQ(storedAd.size(), freshAd.size());
    MIVOUtil::setPreferenceString("gbconfig", storedGb);
    MIVOUtil::setPreferenceString("adconfig", storedAd);
    startSdk(gbcfg("gp"));
    m_server.answer("POST", kGbPath, 200, freshGb);
    m_server.answer("POST", kAdPath, 200, freshAd);
    run(MIVOManager::updateRemoteConfig());

    EXPECT_FALSE(logged(LogLevel::Info, kManager + "get remote config same with local"));
    EXPECT_FALSE(logged(LogLevel::Info, kAdvert + "get remote config same with local"));
    EXPECT_EQ(MIVOUtil::getPreferenceString("gbconfig"), freshGb);
    EXPECT_EQ(MIVOManager::channel(), "hw");
    EXPECT_EQ(setGBConfigCalls(), 1u);
    EXPECT_EQ(MIVOUtil::getPreferenceString("adconfig"), freshAd);
    EXPECT_EQ(AdvertManager::Instance()->placementList().count("bbbb_it"), 1u);
}

// ------------------------------------------------------------------ the advertisement refresh

TEST_F(RefreshTest, AdRefreshAppliesAndStoresANewConfiguration) {
    startSdk();
    const std::string fresh = adcfg("server_it", "secret-key-of-the-server");
    m_server.answer("POST", kAdPath, 200, fresh);
    // Called on the ad manager directly, so this runs without a global refresh before it; the
    // channel is passed by hand.
    run(AdvertManager::Instance()->updateRemoteConfig(std::string("gp")));

    AdvertManager* m = AdvertManager::Instance();
    // The new placements take over at once, and the ones from the asset become the backup.
    EXPECT_EQ(m->placementList().count("server_it"), 1u);
    EXPECT_EQ(m->placementList().count("asset_it"), 0u);
    EXPECT_TRUE(m->hasBackupPlacements());
    EXPECT_EQ(MIVOUtil::getPreferenceString("adconfig"), fresh);
    // The received configuration is logged, as the next check shows, but the vendor's key must not
    // appear in any line.
    for (const auto& l : m_log->lines()) EXPECT_EQ(l.find("secret-key-of-the-server"), std::string::npos) << l;
    EXPECT_TRUE(loggedStartingWith(LogLevel::Info, kAdvert + "get remote config {"));

    // A second configuration in the same process is refused and not stored.
    m_server.answer("POST", kAdPath, 200, adcfg("third_it"));
    // The main list and the backup list are both in use after the first refresh, so there is no
    // room to move the current placements aside.
    run(AdvertManager::Instance()->updateRemoteConfig(std::string("gp")));
    EXPECT_TRUE(logged(LogLevel::Error, kAdvert + "libInitByJConfig placelist and bk placelist all not null"));
    EXPECT_EQ(MIVOUtil::getPreferenceString("adconfig"), fresh);
    EXPECT_EQ(m->placementList().count("server_it"), 1u);
}

TEST_F(RefreshTest, AdAnswerEqualToTheStoredCopyChangesNothingButOnTheAssetItIsApplied) {
    // On an install that runs on the asset, the asset's own text is taken and stored.
    const std::string asset = adcfg("asset_it");
    startSdk(gbcfg("gp"), asset);
    // The answer is compared with the stored copy, not with the asset. Nothing is stored yet, so
    // an identical text still counts as new.
    m_server.answer("POST", kAdPath, 200, asset);
    run(AdvertManager::Instance()->updateRemoteConfig(std::string("gp")));
    EXPECT_EQ(MIVOUtil::getPreferenceString("adconfig"), asset);
    // A backup list exists once a configuration has been applied over another, so it shows that
    // the answer was really taken.
    EXPECT_TRUE(AdvertManager::Instance()->hasBackupPlacements());

    // Once stored, the same answer is only logged.
    freshProcess();
    // The stored text and the asset are the same here, so the placements are the same whichever of
    // them the start uses.
    startSdk(gbcfg("gp"), asset);
    m_server.answer("POST", kAdPath, 200, asset);
    run(AdvertManager::Instance()->updateRemoteConfig(std::string("gp")));
    EXPECT_TRUE(logged(LogLevel::Info, kAdvert + "get remote config same with local"));
    EXPECT_FALSE(AdvertManager::Instance()->hasBackupPlacements()) << "nothing applied";
}

TEST_F(RefreshTest, AdAnswersThatAreRefusedAreNeverStored) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string line;  // a line at error level that starts so
    };
    // The last body is a valid JSON object, so it passes the checks that stop the rows before it.
    // Its placeList is an object instead of an array, and the ad manager refuses it.
    const std::vector<Case> cases = {
        {"an HTTP error status", 503, "down", kAdvert + "get remote config netRequest error HTTP/1.1 503"},
        {"an empty body", 200, "", kAdvert + "get remote config error"},
        {"not JSON", 200, "<html>", kAdvert + "get remote config refused: "},
        {"a JSON array", 200, "[1,2]", kAdvert + "get remote config refused: "},
        {"refused by the manager", 200, R"({"vendorList":[],"placeList":{"name":"x"}})",
         kAdvert + "libInitByJConfig refused: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings store is kept between rows, so a body stored by mistake would fail the rows
        // after it too.
        freshProcess();
        startSdk();
        m_server.answer("POST", kAdPath, c.status, c.body);
        run(AdvertManager::Instance()->updateRemoteConfig(std::string("gp")));
        EXPECT_TRUE(loggedStartingWith(LogLevel::Error, c.line));
        EXPECT_EQ(MIVOUtil::getPreferenceString("adconfig"), std::nullopt);
        EXPECT_EQ(AdvertManager::Instance()->placementList().count("asset_it"), 1u) << "placements as they were";
        // A refusal must come before the current placements are moved aside, or a backup list
        // would show up here.
        EXPECT_FALSE(AdvertManager::Instance()->hasBackupPlacements());
    }
}

// ------------------------------------------------------------------ the download

TEST_F(RefreshTest, DownloadWritesTheBodyAndReplacesAnEarlierFile) {
    const std::filesystem::path target = m_dir / "data" / "level.bin";
    const std::string bytes("\x00\x01\xff level\r\n", 11);
    m_server.answer("GET", "/files/level.bin", 200, bytes);

    auto task = MIVOUtil::netRequest(url("/files/level.bin"), target.string());
    EXPECT_EQ(task->state(), 0);
    EXPECT_EQ(task->url(), url("/files/level.bin"));
    EXPECT_EQ(task->filename(), target.string());
    run(task);
    EXPECT_EQ(task->state(), -1);
    EXPECT_EQ(readFile(target), bytes);
    const std::vector<std::string> expected = {
        "Download url " + url("/files/level.bin"),
        "Download url " + url("/files/level.bin") + " return ",
        "Download file save file " + target.string(),
        "Download file return call",
    };
    EXPECT_EQ(lines(kUtil), expected);

    // Stepping a finished task does nothing; restarting it is refused.
    m_log->clear();
    EXPECT_FALSE(task->step());
    EXPECT_EQ(task->reset(), Mivo::platform::TaskStatus::NotSupported);
    EXPECT_EQ(lines(kUtil).size(), 0u);

    // An empty body writes an empty file in place of the first.
    m_server.answer("GET", "/files/level.bin", 200, "");
    run(MIVOUtil::netRequest(url("/files/level.bin"), target.string()));
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(readFile(target), "");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "data")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"level.bin"}) << "nothing left beside it";
}

TEST_F(RefreshTest, FailedDownloadsLeaveTheFileAsItWas) {
    struct Case {
        const char* what;
        std::string url;
        std::string errorLine;  // an error line that starts so
    };
    // This file exists and can be read, so the file: URL fails because of its scheme and not
    // because its target is missing.
    const std::filesystem::path secret = m_dir / "secret.txt";
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the download runs.
    std::ofstream(secret) << "local secret";
    const std::vector<Case> cases = {
        {"status 404", url("/missing"), kUtil + "FerrowNetLoader netRequest error HTTP/1.1 404 Not Found"},
        {"nothing listening", "https://127.0.0.1:" + std::to_string(LoopbackHttpsServer::closedPort()) + "/x",
         kUtil + "FerrowNetLoader netRequest error "},
        {"a file: URL", "file://" + secret.string(), kUtil + "FerrowNetLoader netRequest error "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases matter: a failure must not create a file, and must not empty or replace one
        // that is there.
        for (const bool existing : {false, true}) {
            const std::filesystem::path target = m_dir / "data" / "download.txt";
            // Clears what the round before left, so the case without a file really starts without
            // one.
            std::filesystem::remove(target);
            if (existing) std::ofstream(target) << "old";
            m_log->clear();
            run(MIVOUtil::netRequest(c.url, target.string()));
            EXPECT_TRUE(loggedStartingWith(LogLevel::Error, c.errorLine));
            // The closing line comes after a failed request as well, so it does not by itself mean
            // that a file was saved.
            EXPECT_EQ(lines(kUtil).back(), "Download file return call");
            if (existing) {
                EXPECT_EQ(readFile(target), "old");
            } else {
                EXPECT_FALSE(std::filesystem::exists(target)) << "no file left behind";
            }
        }
    }
}

TEST_F(RefreshTest, DownloadThatCannotBeSavedSaysSo) {
    m_server.answer("GET", "/files/a", 200, "body");
    // The download does not create the missing folder, so a good answer still cannot be written.
    const std::filesystem::path target = m_dir / "no-such-folder" / "a";
    run(MIVOUtil::netRequest(url("/files/a"), target.string()));
    EXPECT_TRUE(loggedStartingWith(LogLevel::Error, kUtil + "Download file can not save file " + target.string() + ": "));
    EXPECT_FALSE(std::filesystem::exists(target));
    // A failed save does not end with this line, unlike a failed request.
    EXPECT_NE(lines(kUtil).back(), "Download file return call");
}

}  // namespace
