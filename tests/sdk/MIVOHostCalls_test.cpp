/*
 * Checks what reaches the host when the SDK calls it: the class, the method name and the arguments
 * in order. The fake host records each call, so a test clears it, makes one call and compares the
 * whole record. The last test covers the class handle that these calls share.
 */
#include "host/MIVOHostCalls.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <mivo/MIVOManager.h>
#include "tests/support/TestServices.h"

namespace {

using Mivo::MIVOHostCalls;
using Mivo::MIVOManager;
using Mivo::platform::host::HostArg;
using Mivo::platform::host::HostCall;
using Mivo::platform::host::NullObject;
using Str = std::optional<std::string>;

using testsupport::kHostClass;

class MIVOHostCallsTest : public testsupport::ServicesFixture {};

TEST_F(MIVOHostCallsTest, EveryHostMethodGetsItsArgumentsInOrder) {
    struct Case {
        std::function<void()> call;
        std::string method;
        std::vector<HostArg> args;
    };
    // The calls that take the class handle pass a null object as first argument, while
    // setAppRunCount and Quit pass their value alone. A text without a value must arrive as
    // absent, not as "".
    const std::vector<Case> cases = {
        {[] { MIVOHostCalls::reportEvent(MIVOManager::AJClass(), "umeng", "ev", "reporter,unity|a,1"); }, "reportEvent",
         {NullObject{}, Str("umeng"), Str("ev"), Str("reporter,unity|a,1")}},
        {[] { MIVOHostCalls::setGBConfig(MIVOManager::AJClass(), "{\"channel\":\"gp\"}"); }, "setGBConfig",
         {NullObject{}, Str("{\"channel\":\"gp\"}")}},
        {[] { MIVOHostCalls::setGBConfig(MIVOManager::AJClass(), Str()); }, "setGBConfig", {NullObject{}, Str()}},
        {[] { MIVOHostCalls::shareString(MIVOManager::AJClass(), "主题", "body"); }, "shareString",
         {NullObject{}, Str("主题"), Str("body")}},
        {[] { MIVOHostCalls::shareString(MIVOManager::AJClass(), Str(), Str()); }, "shareString",
         {NullObject{}, Str(), Str()}},
        {[] { MIVOHostCalls::mailString(MIVOManager::AJClass(), "feedback@example.com", "Feedback", Str()); },
         "mailString", {NullObject{}, Str("feedback@example.com"), Str("Feedback"), Str()}},
        {[] { MIVOManager::setAppRunCount(7); }, "setAppRunCount", {std::int32_t{7}}},
        {[] { MIVOManager::setAppRunCount(INT_MIN); }, "setAppRunCount", {std::int32_t{INT_MIN}}},
        {[] { MIVOManager::CallQuit("Adcontrol"); }, "Quit", {Str("Adcontrol")}},
        {[] { MIVOManager::CallQuit(Str()); }, "Quit", {Str()}},
    };
    for (const Case& c : cases) {
        host().clear();
        c.call();
        // Compares the full list of calls, so a second call to the host fails the case as well.
        EXPECT_EQ(hostCalls(), (std::vector<HostCall>{HostCall{kHostClass, c.method, c.args}})) << c.method;
    }
    EXPECT_TRUE(log().entries().empty()) << "the host calls themselves write no line";
}

TEST_F(MIVOHostCallsTest, TheManagersHandleIsFoundOnceAndKept) {
    EXPECT_TRUE(host().classesFound().empty()) << "nothing is looked up before the first use";
    // Taking the handle is the first use and triggers the lookup. The two calls after it must
    // reuse the same object, so the class is found once in total.
    auto* first = &MIVOManager::AJClass();
    MIVOManager::setAppRunCount(1);
    MIVOManager::CallQuit("x");
    EXPECT_EQ(&MIVOManager::AJClass(), first);
    EXPECT_EQ(host().classesFound(), std::vector<std::string>{kHostClass});
}

}  // namespace
