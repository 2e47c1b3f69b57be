// The JNI host bridge against a real JVM (started here through the invocation API)
// and the test's own com.quillo.tarvel.QLOInterfManager, which records what arrives.
#include <mivo/platform/host/JniHostBridge.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include "host/MIVOHostCalls.h"
#include <mivo/MIVOManager.h>
#include "report/MIVOReport.h"
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOEventParams;
using Mivo::MIVOHostCalls;
using Mivo::MIVOManager;
using Mivo::MIVOReport;
using Mivo::platform::LogLevel;
using Mivo::platform::host::HostArg;
using Mivo::platform::host::JniHostBridge;
using Mivo::platform::host::NullObject;
using Str = std::optional<std::string>;

// The bridge's error lines name the class in this dotted form, while FindClass further down needs
// the same name with slashes.
const std::string kHost = "com.quillo.tarvel.QLOInterfManager";

// The JVM may print from threads of its own while the test thread takes the text, so both sides
// lock this.
std::mutex g_jvmOutputMutex;
std::string g_jvmOutput;  // what the JVM prints, -Xcheck:jni warnings included

// Stands in for the JVM's vfprintf. vsnprintf returns the length the whole text would have had,
// not what fitted: a message of 5000 bytes returns 5000 but leaves 4095 characters in the buffer,
// hence the min. A negative result, a formatting error, appends nothing.
__attribute__((format(printf, 2, 0))) jint JNICALL collectJvmOutput(FILE*, const char* format, va_list args) {
    char buffer[4096];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard lock(g_jvmOutputMutex);
    if (n > 0) g_jvmOutput.append(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
    return n;
}

// Returns the text and empties the store under one lock, so a caller sees just what was printed
// since the last call and no line falls between reading and clearing.
std::string takeJvmOutput() {
    std::lock_guard lock(g_jvmOutputMutex);
    return std::exchange(g_jvmOutput, std::string());
}

// One JVM per process, made on first use and kept: a JVM cannot be started twice.
JavaVM* theVm() {
    // The static's initializer runs once, and a null from a failed start is kept as well: later
    // calls return null instead of trying again.
    static JavaVM* vm = [] {
        std::vector<std::string> texts = {"-Djava.class.path=" JVM_TEST_CLASS_PATH,
                                          "-Xcheck:jni",  // JNI misuse, and local references left behind, become warnings
                                          "-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1"};
        std::vector<JavaVMOption> options;
        // Each option points into the characters of its string, so texts must not change after
        // this loop and must live until JNI_CreateJavaVM returns.
        for (auto& t : texts) options.push_back(JavaVMOption{t.data(), nullptr});
        std::string hook = "vfprintf";
        // For the option named vfprintf the JVM takes the function from extraInfo, the second
        // field, which the plain text options leave null.
        options.push_back(JavaVMOption{hook.data(), reinterpret_cast<void*>(&collectJvmOutput)});
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = static_cast<jint>(options.size());
        init.options = options.data();
        // An option this JVM does not know makes the start fail instead of being dropped in
        // silence.
        init.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // The env is not kept: the thread that creates the JVM is attached to it, so theEnv() can
        // ask for it again.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &init) != JNI_OK) return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

// Needs a started JVM and an attached thread. GetEnv sets env to null on a thread that is not
// attached; the tests run on the one that started the JVM.
JNIEnv* theEnv() {
    JNIEnv* env = nullptr;
    theVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
    return env;
}

// Puts a real bridge into the services for each test, and after each test checks that neither a
// Java exception nor a JNI warning was left behind. ServicesFixture supplies the services and the
// captured log.
class JniHostBridgeTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs, which is why it looks
        // for a null JVM first.
        ASSERT_NE(theVm(), nullptr) << "the JVM did not start: " << takeJvmOutput();
        m_bridge = std::make_shared<JniHostBridge>(theVm());
        services().host = m_bridge;
        // The Java class and the JVM outlive each test, so whatever they recorded or printed
        // earlier, start-up text included, is dropped before the test begins.
        takeJavaCalls();
        takeJvmOutput();
    }
    void TearDown() override {
        if (theVm() == nullptr) return ServicesFixture::TearDown();
        EXPECT_FALSE(theEnv()->ExceptionCheck()) << "an exception was left pending";
        const std::string jvm = takeJvmOutput();
        // -Xcheck:jni only prints its findings and lets the program go on, so the test has to
        // search the text to fail on them.
        EXPECT_EQ(jvm.find("WARNING"), std::string::npos) << jvm;
        EXPECT_EQ(jvm.find("FATAL"), std::string::npos) << jvm;
        ServicesFixture::TearDown();
    }

    // The calls the Java class recorded, read through plain JNI (the lines are ASCII).
    std::vector<std::string> takeJavaCalls() {
        JNIEnv* env = theEnv();
        std::vector<std::string> out;
        jclass cls = env->FindClass("com/quillo/tarvel/QLOInterfManager");
        if (env->ExceptionCheck() || cls == nullptr) {
            // ExceptionDescribe prints the exception and clears it too, so TearDown does not
            // report the same problem a second time.
            env->ExceptionDescribe();
            ADD_FAILURE() << "the test's host class is not on the class path " JVM_TEST_CLASS_PATH;
            return out;
        }
        const jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;");
        // A failed GetStaticMethodID returns null with an exception pending; calling through a
        // null id is not allowed, so calls becomes null and the branch below clears the exception.
        auto calls = take != nullptr ? static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, take)) : nullptr;
        if (env->ExceptionCheck() || calls == nullptr) {
            env->ExceptionClear();
            ADD_FAILURE() << "takeCalls failed";
        } else {
            for (jsize i = 0; i < env->GetArrayLength(calls); ++i) {
                auto line = static_cast<jstring>(env->GetObjectArrayElement(calls, i));
                const char* chars = env->GetStringUTFChars(line, nullptr);
                if (!env->ExceptionCheck() && chars != nullptr) {
                    out.emplace_back(chars);
                    env->ReleaseStringUTFChars(line, chars);
                }
                // Without this each recorded line would hold a local reference until the end, and
                // a long list would itself set off the warning that TearDown looks for.
                env->DeleteLocalRef(line);
            }
            env->DeleteLocalRef(calls);
        }
        env->DeleteLocalRef(cls);
        return out;
    }

    // Keeps the Error entries alone, in the order they were logged, so tests can compare both the
    // wording and the number of failures.
    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (const auto& e : m_log->entries())
            if (e.level == LogLevel::Error) out.push_back(e.line);
        return out;
    }

    // The same object as services().host, kept under its own type so that a test can call
    // findClass on it directly.
    std::shared_ptr<JniHostBridge> m_bridge;
};

// Sends calls through the SDK's own entry points and compares what Java recorded, in order: nulls,
// empty strings, the ends of the int range and text outside ASCII must all arrive as given.
TEST_F(JniHostBridgeTest, EveryHostCallArrivesWithItsArguments) {
    MIVOReport::reportEvent("ADSHOW_levelend_it_show");
    // The four values become parameters of one event, joined as name,value pairs with '|' between
    // them: level 3 arrives as game_level,3.
    MIVOReport::reportLevel("3", "1", "5230", "7");
    // Parameters are joined without escaping, and an absent value leaves nothing after its comma,
    // so the key a|b arrives as "a|b,".
    MIVOReport::reportEvent("关卡", MIVOEventParams{{"名字", "水树😀"}, {"a|b", Str()}});
    MIVOHostCalls::setGBConfig(MIVOManager::AJClass(), "{\"channel\":\"gp\"}");
    // An absent string must reach Java as null, which is not the same as the empty string that
    // CallQuit("") sends below.
    MIVOHostCalls::setGBConfig(MIVOManager::AJClass(), Str());
    MIVOHostCalls::shareString(MIVOManager::AJClass(), "分享", Str());
    MIVOHostCalls::mailString(MIVOManager::AJClass(), "feedback@example.com", "Feedback", Str());
    MIVOManager::setAppRunCount(-3);
    MIVOManager::setAppRunCount(INT_MAX);
    MIVOManager::CallQuit("Adcontrol");
    MIVOManager::CallQuit(Str());
    // The length 3 is given because a string made from the bare literal would end at the NUL and
    // hold just "a".
    MIVOManager::CallQuit(std::string("a\0b", 3));  // NUL is a character like any other
    MIVOManager::CallQuit("");
    // 0xFF becomes one U+FFFD. ED A0 BD would encode a lone surrogate, which UTF-8 forbids, and
    // each of its three bytes is replaced by itself.
    MIVOManager::CallQuit("\xff" "x\xED\xA0\xBD");  // not UTF-8: replaced, never cut short

    EXPECT_EQ(takeJavaCalls(),
              (std::vector<std::string>{
                  R"(reportEvent(null, "umeng", "ADSHOW_levelend_it_show", "reporter,unity"))",
                  R"(reportEvent(null, "umeng", "um_plus_game_level", "reporter,unity|game_level,3|game_status,1|game_duration,5230|game_user_level,7"))",
                  R"(reportEvent(null, "umeng", "\u{5173}\u{5361}", "reporter,unity|\u{540d}\u{5b57},\u{6c34}\u{6811}\u{1f600}|a|b,"))",
                  R"(setGBConfig(null, "{\u{22}channel\u{22}:\u{22}gp\u{22}}"))",
                  R"(setGBConfig(null, null))",
                  R"(shareString(null, "\u{5206}\u{4eab}", null))",
                  R"(mailString(null, "feedback@example.com", "Feedback", null))",
                  R"(setAppRunCount(-3))",
                  R"(setAppRunCount(2147483647))",
                  R"(Quit("Adcontrol"))",
                  R"(Quit(null))",
                  R"(Quit("a\u{0}b"))",
                  R"(Quit(""))",
                  R"(Quit("\u{fffd}x\u{fffd}\u{fffd}\u{fffd}"))",
              }));
    EXPECT_TRUE(errorLines().empty()) << ::testing::PrintToString(errorLines());
}

TEST_F(JniHostBridgeTest, AThrowingHostMethodLeavesAnErrorLineAndTheSdkRunning) {
    // From here the Java class throws out of shareString, until the null name sent further down
    // ends it.
    MIVOManager::AJClass().callStatic("throwFrom", {Str("shareString")});
    MIVOHostCalls::shareString(MIVOManager::AJClass(), "分享😀", "body");
    EXPECT_FALSE(theEnv()->ExceptionCheck());
    EXPECT_EQ(errorLines(), std::vector<std::string>{"host call " + kHost +
                                                     ".shareString threw java.lang.IllegalStateException: host refused "
                                                     "shareString [null, 分享😀, body]"});

    // The exception must be cleared before the next JNI call, so this event and the calls after it
    // show that the bridge still works.
    MIVOReport::reportEvent("after");
    MIVOHostCalls::shareString(MIVOManager::AJClass(), "again", Str());
    MIVOManager::AJClass().callStatic("throwFrom", {Str()});
    MIVOHostCalls::shareString(MIVOManager::AJClass(), "quiet", Str());
    // The recorder notes a call before it throws, so the two refused shareString calls are in the
    // list as well.
    EXPECT_EQ(takeJavaCalls(), (std::vector<std::string>{
                                   R"(shareString(null, "\u{5206}\u{4eab}\u{1f600}", "body"))",
                                   R"(reportEvent(null, "umeng", "after", "reporter,unity"))",
                                   R"(shareString(null, "again", null))",
                                   R"(shareString(null, "quiet", null))",
                               }));
    EXPECT_EQ(errorLines().size(), 2u) << "one line per throw";
}

TEST_F(JniHostBridgeTest, AMissingClassOrMethodIsAnErrorLineNotACrash) {
    // A class that does not exist still yields an object that can be named and called; the failure
    // goes to the log and not to the caller.
    auto missing = m_bridge->findClass("com.quillo.tarvel.NoSuchHost");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->name(), "com.quillo.tarvel.NoSuchHost");
    missing->callStatic("reportEvent", {NullObject{}, Str("umeng"), Str("x"), Str("reporter,unity")});
    EXPECT_FALSE(theEnv()->ExceptionCheck());

    auto& host = MIVOManager::AJClass();
    // The JNI signature is built from the argument types: one int32 gives (I)V, and the host's
    // reportEvent with that shape does not exist.
    host.callStatic("reportEvent", {std::int32_t{1}});  // no such signature
    host.callStatic("noSuchMethod", {});
    EXPECT_FALSE(theEnv()->ExceptionCheck());
    // The JVM words the text of a NoSuchMethodError as it likes; what comes before is ours.
    const std::vector<std::string> expected = {
        "host class com.quillo.tarvel.NoSuchHost not found: java.lang.NoClassDefFoundError: com/quillo/tarvel/NoSuchHost",
        "host call com.quillo.tarvel.NoSuchHost.reportEvent not made: the class was not found",
        "host method " + kHost + ".reportEvent(I)V not found: java.lang.NoSuchMethodError: ",
        "host method " + kHost + ".noSuchMethod()V not found: java.lang.NoSuchMethodError: ",
    };
    const auto lines = errorLines();
    // The loop below indexes expected by the position in lines, so the sizes have to match first.
    ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with(expected[i])) << lines[i];

    // A good call after four failures shows that none of them left the bridge unusable.
    MIVOManager::CallQuit("still here");
    EXPECT_EQ(takeJavaCalls(), std::vector<std::string>{R"(Quit("still here"))"});
}

TEST_F(JniHostBridgeTest, ManyCallsLeaveNoLocalReferencesBehind) {
    // -Xcheck:jni warns once the thread holds more local references than it planned
    // for (16); every call here makes three strings.
    for (int i = 0; i < 200; ++i) {
        MIVOReport::reportEvent("ev", MIVOEventParams{{"i", std::to_string(i)}});
        MIVOHostCalls::mailString(MIVOManager::AJClass(), "a@example.com", "s", "b");
    }
    // The throwing path handles the exception object and its text besides the arguments, and it
    // must let go of them too.
    MIVOManager::AJClass().callStatic("throwFrom", {Str("Quit")});
    for (int i = 0; i < 50; ++i) MIVOManager::CallQuit("x");
    MIVOManager::AJClass().callStatic("throwFrom", {Str()});
    // 200 rounds of two calls and 50 of Quit make 450. Only the 50 that threw leave an error line.
    EXPECT_EQ(takeJavaCalls().size(), 450u);
    EXPECT_EQ(errorLines().size(), 50u);
    // TearDown finds no JVM warning.
}

}  // namespace
