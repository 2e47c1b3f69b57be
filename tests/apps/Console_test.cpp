// The console in this process: expectations and their window, exit statuses, the
// sandbox's units, the clocks, and the masking of secrets across a restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "apps/mivo-console/Console.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/core/FileUtil.h>
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TempDir.h"

namespace {

// Each test has one data folder and one output buffer, and both outlive any single console.
// Calling make() again therefore plays the next run of the program on the data the last one left.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stream grows m_buffer itself, but buffer and size are only valid after a flush or a
        // close.
        m_out = ::open_memstream(&m_buffer, &m_size);
        ASSERT_NE(m_out, nullptr);
    }
    void TearDown() override {
        // The order matters: the console writes to m_out, so it goes first; the close may still
        // touch the buffer, so the buffer is freed last.
        m_console.reset();
        std::fclose(m_out);
        std::free(m_buffer);
    }

    // Replaces the console of an earlier call, so a reference from that call must not be used
    // afterwards.
    console::Console& make(bool interactive = false) {
        console::Console::Options options;
        options.config = Mivo::platform::builtInConfig(Mivo::platform::embeddedResourceTable());
        options.config.set("system_language", "en_US.UTF-8");
        options.assets = std::filesystem::path(WATERTREE_SOURCE_DIR) / "assets";
        options.data = m_data.path();
        options.interactive = interactive;
        m_console = std::make_unique<console::Console>(std::move(options), m_out);
        return *m_console;
    }
    // Runs the lines; true when none was faulty.
    bool run(std::initializer_list<std::string> lines) {
        bool ok = true;
        // runLine stands on the left of && so that the lines after a faulty one still run; the
        // other way round they would be skipped.
        for (const std::string& l : lines) ok = m_console->runLine(l) && ok;
        return ok;
    }
    std::string output() {
        // Without the flush the buffer and its size could lag behind what was written. The text
        // returned is everything since SetUp, so tests that want one line's answer cut it at the
        // size measured before.
        std::fflush(m_out);
        return std::string(m_buffer, m_size);
    }

    testsupport::TempDir m_data;
    std::FILE* m_out = nullptr;
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::unique_ptr<console::Console> m_console;
};

TEST_F(ConsoleTest, ThenKeepsOrderAndTheMarkCutsTheWindow) {
    auto& c = make();
    ASSERT_TRUE(run({"start",
                     R"(expect log "*read localCFG null use assets*")",
                     // The init line came before: not after the last match.
                     R"(then log "MIVOMSG MIVOManager adver MIVOManager init")",
                     R"(then log "MIVOMSG AdvertManager initVendor source Unity *")",
                     R"(expect count 1 log "MIVOMSG MIVOManager adver MIVOManager init")",
                     "mark",
                     R"(expect no log "*MIVOManager init*")",
                     "start",
                     R"(expect count 1 log "MIVOMSG MIVOManager adver MIVOManager init")",
                     R"(expect no log "*read localCFG*")"}));
    EXPECT_EQ(c.passed(), 6u);
    EXPECT_EQ(c.failed(), 1u);
    EXPECT_EQ(c.status(), console::kExitExpectationFailed);
    EXPECT_NE(output().find("FAIL: line 3: then log \"MIVOMSG MIVOManager adver MIVOManager init\": none heard after "
                            "the entry matched at line 2"),
              std::string::npos)
        << output();
}

TEST_F(ConsoleTest, LevelsAndResultsAreExpectations) {
    auto& c = make();
    // The two log expectations differ only in their level, so the single entry can meet just one
    // of them: of five expectations four pass. The returned value is that of the latest call,
    // false from isloaded and then true from start.
    ASSERT_TRUE(run({"isloaded levelend_it",
                     "expect returned false",
                     R"(expect log error "*isLoadAdvertment placement levelend_it before MIVOManager init*")",
                     R"(expect log info "*isLoadAdvertment placement levelend_it before MIVOManager init*")",
                     "expect no log warning",
                     "start",
                     "expect returned true"}));
    EXPECT_EQ(c.passed(), 4u);
    EXPECT_EQ(c.failed(), 1u);
}

TEST_F(ConsoleTest, AFaultyLineStopsAScriptButNotAPerson) {
    {
        auto& c = make();
        std::istringstream script("start\nexpect pref appruncount 1\nload\nexpect pref appruncount 5\n");
        EXPECT_EQ(c.run(script), console::kExitScriptError);
        EXPECT_EQ(c.passed(), 1u);
        EXPECT_EQ(c.failed(), 0u);  // the line after the faulty one never ran
        EXPECT_NE(output().find("error: line 3: usage: load PLACEMENT [listener|object|none]"), std::string::npos);
    }
    auto& c = make(/*interactive*/ true);
    // Two faulty lines come first and the rest still runs, yet the exit status reports the error.
    std::istringstream typed("expect\nnosuch\nstart\nexpect pref appruncount 2\n");
    EXPECT_EQ(c.run(typed), console::kExitScriptError);
    EXPECT_EQ(c.passed(), 1u);  // the same data folder: the second start of its app
}

TEST_F(ConsoleTest, UnitWordsAreLaidOverWhatTheUnitDoes) {
    make();
    // The same unit is described twice, once in words and once as JSON. The second line names only
    // click, so the values of the first must still be there afterwards. The words are converted on
    // the way: fill=false becomes a chance of 0.0, and outcome=skipped puts the whole weight on
    // the middle of the three outcomes.
    ASSERT_TRUE(run({R"(unit TopOn b1 fill=false error="No fill here" latencyMs=[100,200] outcome=skipped errorCode=4001)",
                     R"(unit TopOn b1 {"click": 0.5})"}));
    auto* topon = m_console->process().networks().network("TopOn");
    // A copy, not a reference: the comparisons below need the behaviour as it was before the
    // refused lines and the restart.
    const Mivo::sandbox::adnetworks::UnitBehaviour b = topon->config().units.at("b1");
    EXPECT_EQ(b.fill, 0.0);
    EXPECT_EQ(b.error, "No fill here");
    EXPECT_EQ(b.errorCode, 4001);
    EXPECT_EQ(b.latencyMs, (Mivo::sandbox::adnetworks::MsRange{100, 200}));
    EXPECT_EQ(b.outcome, (Mivo::sandbox::adnetworks::OutcomeWeights{0, 1, 0}));
    EXPECT_EQ(b.click, 0.5);

    // What the sandbox refuses is a faulty line, and changes nothing.
    EXPECT_FALSE(run({"unit TopOn b1 fill=2"}));
    EXPECT_FALSE(run({"unit Nowhere b1 fill=true"}));
    EXPECT_FALSE(run({"unit TopOn b1 fill"}));
    EXPECT_EQ(topon->config().units.at("b1"), b);

    // A new app start keeps what the sandbox was told: its servers do not restart.
    ASSERT_TRUE(run({"start", "restart"}));
    // The network is looked up again through the console, since the process it was first reached
    // through has been replaced.
    EXPECT_EQ(m_console->process().networks().network("TopOn")->config().units.at("b1"), b);
}

TEST_F(ConsoleTest, TheClocksMoveTogetherAcrossRestarts) {
    make();
    const Mivo::platform::Ticks start = [&] {
        // Called for its effect: it brings up the process, whose clock the next line reads as the
        // starting point.
        m_console->process();
        return Mivo::platform::services().clock->now();
    }();
    ASSERT_TRUE(run({"step 3"}));
    EXPECT_EQ(Mivo::platform::services().clock->now() - start, 3 * console::Console::kFrameTicks);
    // A tick is 100 nanoseconds, so 10,000 of them make a millisecond, the unit of the sandbox's
    // clock.
    EXPECT_EQ(m_console->process().networks().clock()->nowMs(), 3 * console::Console::kFrameTicks / 10'000);
    ASSERT_TRUE(run({"advance 0.5", "wait 1", "start", "restart"}));
    const Mivo::platform::Ticks moved = Mivo::platform::services().clock->now() - start;
    // step 3 gives 3 frames, wait 1 gives 60 frames and advance 0.5 gives 5,000,000 ticks outside
    // any frame count. start and restart add nothing, and the restart does not set either clock
    // back.
    EXPECT_EQ(moved, (3 + 60) * console::Console::kFrameTicks + 5'000'000);
    EXPECT_EQ(m_console->process().networks().clock()->nowMs(), moved / 10'000);
}

TEST_F(ConsoleTest, NothingOfAnEndedProcessIsHeardInTheNextOne) {
    auto& c = make();
    // The TopOn unit answers after 2000 ms, so its load is still open when the app restarts. The
    // mark hides what the old process said, and wait 10 lasts well beyond the 2000 ms, so a late
    // callback would have had time to show up.
    ASSERT_TRUE(run({"start", "unit TopOn b5f0c0ffee0101 latencyMs=2000", "load levelend_it",
                     "wait until listener onAdLoaded levelend_it", "show levelend_it", "step 2",
                     // An ad on screen, a TopOn load under way, AdMob reloading: the app ends.
                     "restart", "mark", "wait 10",
                     "expect no listener", "expect no log \"*baseOnShowed*\"", "expect no log \"*onAdFinish*\"",
                     "expect no log error", "expect no host reportEvent umeng TopOn-Interstitial \"*onAdReady*\""}));
    EXPECT_EQ(c.failed(), 0u) << output();
    // The five "expect no" lines, and the "wait until" line, which counts as an expectation too.
    EXPECT_EQ(c.passed(), 6u);
}

TEST_F(ConsoleTest, SecretsStayMaskedAcrossRestartsAndInTheScript) {
    make();
    // An app id may carry its key after a "|". The first calls use the key of the shipped
    // configuration; the stored one then replaces it with a2|key-of-mine, which only takes effect
    // after the second restart.
    ASSERT_TRUE(run({"start", "sandbox calls TopOn", "restart", "sandbox calls TopOn",
                     R"(pref set adconfig '{"vendorList": [{"name": "TopOn", "appid": "a2|key-of-mine"}], "placeList": []}')",
                     "pref get adconfig", "restart", "sandbox calls TopOn"}));
    const std::string out = output();
    // The search covers the whole output, so a key shown by any of the lines, pref get included,
    // would fail here.
    EXPECT_EQ(out.find("sandbox-topon-app-key"), std::string::npos) << out;
    EXPECT_EQ(out.find("key-of-mine"), std::string::npos) << out;
    EXPECT_NE(out.find(R"(TopOn call initSDK("a5f0c0ffee0001", "****"))"), std::string::npos) << out;
    EXPECT_NE(out.find(R"(TopOn call initSDK("a2", "****"))"), std::string::npos) << out;

    // The next run on the same data folder, before the SDK has read anything.
    make();
    ASSERT_TRUE(run({"pref get adconfig"}));
    EXPECT_EQ(output().find("key-of-mine"), std::string::npos) << output();
    // The setting is printed as a quoted string, which is why the quotes inside it carry
    // backslashes.
    EXPECT_NE(output().find(R"(\"appid\": \"a2|****\")"), std::string::npos) << output();
}

// The console's own answers mask the key too, unless asked to show it; the key sits
// after the "|" of the id, outside any JSON, where the log's masking does not look.
TEST_F(ConsoleTest, TheAppIdIsShownWithItsKeyMaskedUnlessAskedFor) {
    make();
    struct Case {
        const char* line;
        const char* answer;
    };
    // Only the part after the "|" is masked: Unity's id has none and is shown whole. A vendor
    // without an id is answered with none and is not a faulty line.
    const Case cases[] = {
        {"getAppId TopOn", "appid TopOn: a5f0c0ffee0001|****"},
        {"getAppId TopOn show", "appid TopOn: a5f0c0ffee0001|sandbox-topon-app-key"},
        {"getAppId Unity", "appid Unity: 1000001"},
        {"getAppId vivo", "appid vivo: none"},
    };
    ASSERT_TRUE(run({"start"}));
    for (const Case& c : cases) {
        const std::size_t before = output().size();
        ASSERT_TRUE(run({c.line})) << output().substr(before);
        const std::string said = output().substr(before);
        // The newlines on both sides demand a whole line, so an answer with more text after it
        // does not count as the masked one.
        EXPECT_NE(said.find(std::string("\n") + c.answer + "\n"), std::string::npos) << c.line << ": " << said;
        if (std::string(c.line) == "getAppId TopOn") {
            EXPECT_EQ(said.find("sandbox-topon-app-key"), std::string::npos) << said;
        }
    }
    // A last word other than show is refused instead of being taken as a plain request.
    EXPECT_FALSE(run({"getAppId TopOn everything"}));
}

}  // namespace

namespace {

TEST_F(ConsoleTest, LevelCommandsReadTheirArgumentsStrictly) {
    auto& c = make(/*interactive*/ true);
    struct Case {
        const char* line;
        const char* error;  // empty: the line runs
    };
    // LEVEL is text and LEVELNUM a number. A whole-number LEVEL such as 7 supplies both, while
    // forest needs the number beside it. With 99999999999 the text is fine but too large as a
    // number, so it runs only when a LEVELNUM such as 3 is given. win takes null without a number,
    // levelStart does not.
    const Case cases[] = {
        {"levelStart forest", "LEVELNUM is needed when LEVEL is not a whole number"},
        {"levelStart null", "LEVELNUM is needed when LEVEL is not a whole number"},
        {"levelStart forest 3 user=u1", ""},
        {"levelStart 7", ""},
        {"win forest", "LEVELNUM is needed when LEVEL is not a whole number"},
        {"win null", ""},
        {"win 7 duration=5 noad", ""},
        {"lose 7 7 7", "usage: lose LEVEL [LEVELNUM] [duration=MS] [user=TEXT] [noad]"},
        {"levelStart 7 noad", "LEVELNUM must be a whole number, not \"noad\""},
        {"win 7 4294967296", "LEVELNUM 4294967296 is out of range"},
        {"levelStart 99999999999", "LEVEL 99999999999 is out of range for its number"},
        {"levelStart 99999999999 3", ""},
        {"levels 5 1", "FROM to TO: at most 1000 levels, upwards"},
        {"levels 1 2 play=x", "play must be"},
        {"showbyparam levelend_it", "usage: showOrLoadAdvertmentByParam PLACEMENT LEVEL"},
        {"splash sideways", "usage: LoadAndShowSplash [listener|object|none]"},
    };
    ASSERT_TRUE(run({"start"}));
    for (const auto& k : cases) {
        const std::size_t before = output().size();
        const bool ok = c.runLine(k.line);
        const std::string said = output().substr(before);
        // An empty error text marks a line that must run; the others must be refused and name
        // their reason.
        if (*k.error == '\0') {
            EXPECT_TRUE(ok) << k.line << "\n" << said;
        } else {
            EXPECT_FALSE(ok) << k.line;
            EXPECT_NE(said.find(k.error), std::string::npos) << k.line << "\n" << said;
        }
    }
}

// Lines that would otherwise do something else than written: each is refused, and says why.
TEST_F(ConsoleTest, NumbersAndJsonOnALineAreTakenWholeOrRefused) {
    auto& c = make(/*interactive*/ true);
    struct Case {
        const char* line;
        const char* said;  // what the console answers
        bool ok;
    };
    // Twenty nines fit no 64-bit integer, so the bare number is refused, while the same digits in
    // quotes are stored as text. -2147483648 is the lowest 32-bit value and still accepted. In
    // {"fill": fals} the closing brace is character 14, where the missing e was expected; columns
    // count from 1 within the entry. A missing asset folder is reported, but the start goes ahead.
    const Case cases[] = {
        {"expect count -1 log x", "N of expect count must be 0 or more, not -1", false},
        {"expect count 99999999999999999999 log x", "N 99999999999999999999 is out of range", false},
        {"pref set k 99999999999999999999", "99999999999999999999 is beyond an integer", false},
        {"pref set k -2147483648", "pref k = -2147483648", true},
        {"pref set k '99999999999999999999'", "pref k = \"99999999999999999999\"", true},
        {"unit TopOn b1 {\"fill\": fals}", "the entry is not valid JSON at line 1, column 14", false},
        {"sandbox load " WATERTREE_SOURCE_DIR "/tests/console/faulty/not-json.json",
         "not-json.json is not valid JSON at line 3, column 17", false},
        {"start assets=/nonexistent", "the asset folder /nonexistent does not exist", true},
        {"tick -1", "TICKS must be from 0", false},
    };
    for (const auto& k : cases) {
        const std::size_t before = output().size();
        EXPECT_EQ(c.runLine(k.line), k.ok) << k.line;
        const std::string said = output().substr(before);
        EXPECT_NE(said.find(k.said), std::string::npos) << k.line << "\n" << said;
    }
    // k holds the quoted digits, the last value accepted for it; the refused lines left no trace.
    EXPECT_TRUE(run({"expect no pref k2", "expect pref k \"99999999999999999999\""}));
    EXPECT_EQ(c.failed(), 0u);
}

TEST_F(ConsoleTest, AStartUpTaskWithoutValueLeavesNoResult) {
    auto& c = make();
    // splash ends without a value and also clears the true left by start. The last expectation
    // therefore fails because there is no result, not because true differs from false.
    ASSERT_TRUE(run({"start", "expect returned true", "splash", "expect returned false"}));
    EXPECT_EQ(c.passed(), 1u);
    EXPECT_EQ(c.failed(), 1u) << "the shipped configuration has no splash placement: no value";
    EXPECT_NE(output().find("-> AdvertManager::LoadAndShowSplash task ended in its first step with no value"),
              std::string::npos);
    EXPECT_NE(output().find("FAIL: line 4: expect returned false: nothing was called"), std::string::npos);
}

// The configuration server's commands against a real HTTPS server on 127.0.0.1.
TEST_F(ConsoleTest, RefreshesRunAgainstTheGivenServer) {
    testsupport::LoopbackHttpsServer server;
    const std::string gb = R"({"appname":"Thirsty Tree","appdesc":"d","channel":"huawei","debug":false})";
    // The two paths answer differently on purpose of the test: the global configuration arrives
    // and is stored, while the advertisement one keeps failing with a status that is worth
    // retrying.
    server.answer("POST", "/appserver/index.php/GetGBConfig", 200, gb);
    server.answer("POST", "/appserver/index.php/GetADConfig", 500, "down");
    server.answer("GET", "/files/a.txt", 200, "downloaded");
    const std::string serverLine = "server " + server.hostAndPort() + " ca=" + server.caBundlePath().string();
    const std::string file = (m_data.path() / "a.txt").string();
    const std::string downloadLine = "download " + server.url("/files/a.txt") + " " + file;

    auto& c = make();
    ASSERT_TRUE(m_console->runLine(serverLine));
    // A plain refresh asks for both configurations, the global one first, so the later form
    // already carries the channel huawei that has just arrived. "refresh ads gp" asks for the
    // advertisement one alone. Each advertisement refresh logs its netRequest error once, after
    // the last attempt, as the retries before it are logged with another text; that makes the
    // count 2.
    ASSERT_TRUE(run({"start", "refresh",
                     R"(expect log info "MIVOMSG MIVOManager adver get remote config {*huawei*")",
                     R"(then host setGBConfig)",
                     R"(then log "MIVOMSG MIVOUtil getWebRequestParam did * channel huawei")",
                     R"(then log error "MIVOMSG AdvertManager get remote config netRequest error HTTP/1.1 500*")",
                     R"(expect pref gbconfig "*huawei*")", "refresh ads gp",
                     R"(expect count 2 log error "*AdvertManager get remote config netRequest error*")"}));
    ASSERT_TRUE(m_console->runLine(downloadLine));
    EXPECT_EQ(c.failed(), 0u) << output();
    EXPECT_EQ(c.passed(), 9u) << output();  // the three tasks finished, and six expectations
    EXPECT_EQ(Mivo::platform::readWholeFile(file), "downloaded");
    // The global refresh, the download, and each advertisement refresh's 500 asked three times.
    EXPECT_EQ(server.receivedCount(), 8u);

    // Back on the system's certificates the test server is refused.
    ASSERT_TRUE(run({"server " + server.hostAndPort() + " ca=system", "refresh",
                     R"(expect log error "MIVOMSG MIVOManager adver get remote config netRequest error SSL certificate*")"}));
    EXPECT_EQ(c.failed(), 0u) << output();
    // Still 8: the certificate is refused during the TLS handshake, before a request is sent, so
    // the retries add nothing either.
    EXPECT_EQ(server.receivedCount(), 8u);

    // Faulty lines change nothing.
    EXPECT_FALSE(run({"server"}));
    EXPECT_FALSE(run({"server https://example.com/x"}));
    EXPECT_FALSE(run({"refresh sideways"}));
    EXPECT_FALSE(run({"download " + server.url("/files/a.txt")}));
    EXPECT_FALSE(run({"refresh timeout=0"}));
}

}  // namespace
