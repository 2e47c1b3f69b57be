#include <mivo/desktop/HostCallRecorder.h>
#include <mivo/desktop/DesktopServices.h>

#include <gtest/gtest.h>

#include <fstream>

#include <mivo/platform/core/FileUtil.h>
#include "tests/support/TestServices.h"

namespace {

using Mivo::platform::LogLevel;
using Mivo::platform::host::HostArg;
using Mivo::platform::host::HostCall;
using Mivo::desktop::HostCallRecorder;
using Mivo::platform::host::NullObject;
using Str = std::optional<std::string>;

const std::string kHost = "com.quillo.tarvel.QLOInterfManager";
const std::string kPrefix = "{\"class\":\"com.quillo.tarvel.QLOInterfManager\",";

class HostCallRecorderTest : public testsupport::ServicesFixture {
protected:
    std::filesystem::path file() const { return m_dir / "data" / "host_calls.jsonl"; }
    std::string fileText() const { return Mivo::platform::readWholeFile(file()).value_or("(missing)"); }
    void appendRaw(const std::string& bytes) {
        std::ofstream out(file(), std::ios::binary | std::ios::app);
        out << bytes;
    }
};

TEST_F(HostCallRecorderTest, EachCallWritesOneLogLineAndOneRecordLine) {
    auto recorder = std::make_shared<HostCallRecorder>(file());
    auto host = recorder->findClass(kHost);
    recorder.reset();  // a kept handle outlives the bridge it came from

    const std::vector<HostCall> calls = {
        {kHost, "reportEvent", {NullObject{}, Str("umeng"), Str("x"), Str("reporter,unity|a,1")}},
        {kHost, "setAppRunCount", {std::int32_t{-7}}},
        {kHost, "shareString", {NullObject{}, Str("say \"hi\"\nthen\\\t\x01"), Str()}},
        {kHost, "Quit", {Str("水树😀")}},
    };
    for (const HostCall& c : calls) host->callStatic(c.method, c.args);

    EXPECT_EQ(log().lines(), (std::vector<std::string>{
                                 "host call " + kHost + ".reportEvent(null, \"umeng\", \"x\", \"reporter,unity|a,1\")",
                                 "host call " + kHost + ".setAppRunCount(-7)",
                                 "host call " + kHost + ".shareString(null, \"say \\\"hi\\\"\\nthen\\\\\\t\\u0001\", null)",
                                 "host call " + kHost + ".Quit(\"水树😀\")",
                             }));
    for (const auto& e : log().entries()) EXPECT_EQ(e.level, LogLevel::Info);
    EXPECT_EQ(fileText(),
              kPrefix +
                  "\"method\":\"reportEvent\",\"signature\":\"(Ljava/lang/Object;Ljava/lang/String;Ljava/lang/"
                  "String;Ljava/lang/String;)V\",\"args\":[null,\"umeng\",\"x\",\"reporter,unity|a,1\"]}\n" +
                  kPrefix + "\"method\":\"setAppRunCount\",\"signature\":\"(I)V\",\"args\":[-7]}\n" + kPrefix +
                  "\"method\":\"shareString\",\"signature\":\"(Ljava/lang/Object;Ljava/lang/String;Ljava/lang/"
                  "String;)V\",\"args\":[null,\"say \\\"hi\\\"\\nthen\\\\\\t\\u0001\",null]}\n" +
                  kPrefix + "\"method\":\"Quit\",\"signature\":\"(Ljava/lang/String;)V\",\"args\":[\"水树😀\"]}\n");

    const auto read = HostCallRecorder::read(file());
    EXPECT_EQ(read.calls, calls) << "null objects and absent strings come back as they went";
    EXPECT_EQ(read.skippedLines, 0u);
    EXPECT_FALSE(read.tornLastLine);
}

TEST_F(HostCallRecorderTest, BytesThatAreNotUtf8AreRecordedAsTheHostReceivesThem) {
    HostCallRecorder recorder(file());
    recorder.findClass(kHost)->callStatic("setGBConfig", {NullObject{}, Str("a\xff" "b")});
    EXPECT_EQ(log().lines(), std::vector<std::string>{"host call " + kHost + ".setGBConfig(null, \"a\xEF\xBF\xBD" "b\")"});
    const auto read = HostCallRecorder::read(file());
    ASSERT_EQ(read.calls.size(), 1u);
    EXPECT_EQ(read.calls[0].args[1], HostArg(Str("a\xEF\xBF\xBD" "b")));
}

TEST_F(HostCallRecorderTest, ATornLastLineIsSkippedAndClosedOffByTheNextRecord) {
    HostCallRecorder recorder(file());
    auto host = recorder.findClass(kHost);
    host->callStatic("setAppRunCount", {std::int32_t{1}});
    host->callStatic("setAppRunCount", {std::int32_t{2}});
    appendRaw(kPrefix + "\"method\":\"setApp");  // a record cut short by a crash

    auto read = HostCallRecorder::read(file());
    EXPECT_EQ(read.calls.size(), 2u);
    EXPECT_TRUE(read.tornLastLine);
    EXPECT_EQ(read.skippedLines, 1u);

    host->callStatic("setAppRunCount", {std::int32_t{3}});
    read = HostCallRecorder::read(file());
    ASSERT_EQ(read.calls.size(), 3u) << fileText();
    EXPECT_EQ(read.calls[2], (HostCall{kHost, "setAppRunCount", {std::int32_t{3}}})) << "not glued to the cut piece";
    EXPECT_FALSE(read.tornLastLine);
    EXPECT_EQ(read.skippedLines, 1u);
}

TEST_F(HostCallRecorderTest, LinesThatAreNotCallRecordsAreSkipped) {
    const std::string good = kPrefix + "\"method\":\"Quit\",\"signature\":\"(Ljava/lang/String;)V\",\"args\":[null]}";
    const std::vector<std::string> bad = {
        "not json",
        "[1,2]",
        kPrefix + "\"method\":\"Quit\",\"signature\":\"(Ljava/lang/String;)V\"}",                     // no args
        kPrefix + "\"method\":\"Quit\",\"signature\":\"(I)V\",\"args\":[\"x\"]}",                      // kind differs
        kPrefix + "\"method\":\"Quit\",\"signature\":\"(I)V\",\"args\":[2147483648]}",                 // not 32 bits
        kPrefix + "\"method\":\"Quit\",\"signature\":\"(I)V\",\"args\":[-2147483649]}",
        kPrefix + "\"method\":\"Quit\",\"signature\":\"(I)V\",\"args\":[18446744073709551615]}",       // not -1
        kPrefix + "\"method\":\"Quit\",\"signature\":\"(J)V\",\"args\":[1]}",                          // not ours
        kPrefix + "\"method\":\"Quit\",\"signature\":\"(Ljava/lang/Object;)V\",\"args\":[\"x\"]}",     // object not null
        kPrefix + "\"method\":\"Quit\",\"signature\":\"(Ljava/lang/String;)V\",\"args\":[null,null]}",  // count
        kPrefix + "\"method\":7,\"signature\":\"()V\",\"args\":[]}",
    };
    std::string text = good + "\n\n";
    for (const auto& b : bad) text += b + "\n" + good + "\n";
    appendRaw(text);
    const auto read = HostCallRecorder::read(file());
    EXPECT_EQ(read.calls.size(), bad.size() + 1);
    EXPECT_EQ(read.skippedLines, bad.size());
    EXPECT_FALSE(read.tornLastLine);

    const auto none = HostCallRecorder::read(m_dir / "no-such-file");
    EXPECT_TRUE(none.calls.empty());
    EXPECT_EQ(none.skippedLines, 0u);
}

TEST_F(HostCallRecorderTest, AFileThatCannotBeWrittenIsSaidOnceAndTheCallsGoOn) {
    const auto folder = m_dir / "not-yet";
    HostCallRecorder recorder(folder / "host_calls.jsonl");
    auto host = recorder.findClass(kHost);
    host->callStatic("setAppRunCount", {std::int32_t{1}});
    host->callStatic("setAppRunCount", {std::int32_t{2}});
    const auto errors = [&] {
        std::size_t n = 0;
        for (const auto& e : log().entries()) n += e.level == LogLevel::Error ? 1 : 0;
        return n;
    };
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(log().containsFragment("host call not recorded: cannot open " + (folder / "host_calls.jsonl").string()));
    EXPECT_EQ(log().count("host call " + kHost + ".setAppRunCount(2)"), 1u);

    std::filesystem::create_directories(folder);
    host->callStatic("setAppRunCount", {std::int32_t{3}});
    EXPECT_EQ(HostCallRecorder::read(folder / "host_calls.jsonl").calls.size(), 1u);
    std::filesystem::remove_all(folder);
    host->callStatic("setAppRunCount", {std::int32_t{4}});
    EXPECT_EQ(errors(), 2u) << "a new failure after a success is said again";
}

TEST_F(HostCallRecorderTest, TheDesktopRecordsInTheDataFolderAndTheStandInOnlyLogs) {
    Mivo::platform::AppConfig config;
    config.set("data_dir", (m_dir / "desktop").string());
    Mivo::platform::Services desktop = Mivo::desktop::desktopServices(config, {});
    desktop.log = m_log;
    Mivo::platform::wire(std::move(desktop));
    Mivo::platform::services().host->findClass(kHost)->callStatic("Quit", {Str("Adcontrol")});
    const auto read = HostCallRecorder::read(m_dir / "desktop" / "host_calls.jsonl");
    EXPECT_EQ(read.calls, (std::vector<HostCall>{{kHost, "Quit", {Str("Adcontrol")}}}));

    Mivo::platform::Services bare;
    bare.log = m_log;
    Mivo::platform::wire(std::move(bare));
    log().clear();
    Mivo::platform::services().host->findClass(kHost)->callStatic("Quit", {Str("b")});
    EXPECT_EQ(log().lines(), std::vector<std::string>{"host call " + kHost + ".Quit(\"b\")"});
}

// A configuration of a megabyte handed to the host: the host gets it whole, the log
// line its start and its length, as the SDK's own lines show a long configuration.
TEST_F(HostCallRecorderTest, ALongTextIsCutInTheLogLineButRecordedWhole) {
    const std::string zhong = "\xe4\xb8\xad";
    std::string chinese;  // the cut falls inside a character
    while (chinese.size() < 5000) chinese += zhong;
    struct Case {
        const char* what;
        std::string text;
        std::string shown;  // the argument as the log line shows it
    };
    const std::vector<Case> cases = {
        {"a megabyte", "{\"a\":\"" + std::string(1 << 20, 'x') + "\"}",
         "\"{\\\"a\\\":\\\"" + std::string(4096 - 6, 'x') + "\"... (1048584 bytes)"},
        {"exactly the limit", std::string(4096, 'y'), "\"" + std::string(4096, 'y') + "\""},
        {"a character at the cut", chinese, "\"" + chinese.substr(0, 4095) + "\"... (5001 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file());
        log().clear();
        HostCallRecorder recorder(file());
        recorder.findClass(kHost)->callStatic("setGBConfig", {NullObject{}, Str(c.text)});
        const std::vector<std::string> lines = log().lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0] == "host call " + kHost + ".setGBConfig(null, " + c.shown + ")")
            << lines[0].size() << " bytes: " << lines[0].substr(0, 80) << " ... " << lines[0].substr(lines[0].size() - std::min<std::size_t>(lines[0].size(), 40));
        const auto read = HostCallRecorder::read(file());
        EXPECT_TRUE(read.calls == (std::vector<HostCall>{{kHost, "setGBConfig", {NullObject{}, Str(c.text)}}}))
            << "the record keeps the whole text";
    }
}

// A long run does not grow the file without bound: a record that would take it past its
// bound moves it to FILE.1 (the one before goes) and starts it afresh, whole lines only.
TEST_F(HostCallRecorderTest, TheRecordFileRotatesAtItsBound) {
    const std::uint64_t bound = 4096;
    HostCallRecorder recorder(file(), bound);
    auto host = recorder.findClass(kHost);
    std::filesystem::create_directories(file().parent_path());
    const int calls = 400;  // about 70 bytes each: several times the bound
    for (int i = 0; i < calls; ++i) host->callStatic("setAppRunCount", {std::int32_t{i}});

    const auto older = std::filesystem::path(file().string() + ".1");
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(file()), bound);
    EXPECT_LE(std::filesystem::file_size(older), bound);
    const auto now = HostCallRecorder::read(file());
    const auto before = HostCallRecorder::read(older);
    EXPECT_EQ(now.skippedLines + before.skippedLines, 0u) << "no record is cut by a rotation";
    ASSERT_FALSE(now.calls.empty());
    ASSERT_FALSE(before.calls.empty());
    // The last calls, in order, across the two files; the newest is the last one made.
    EXPECT_EQ(now.calls.back().args, std::vector<HostArg>{std::int32_t{calls - 1}});
    EXPECT_EQ(std::get<std::int32_t>(before.calls.back().args[0]) + 1, std::get<std::int32_t>(now.calls.front().args[0]));
    EXPECT_FALSE(log().containsFragment("not recorded"));
}

}  // namespace
