/*
 * Checks how JSON descriptions become a SandboxConfig and how a unit's behaviour is put together.
 * A unit's entry is laid over the defaults, and a unit without an entry gets the defaults
 * themselves. Faulty input gives no config but a list of faults, each naming the path of the key
 * at fault. withUnitJson reads a single unit's entry by the same rules and lays it over what that
 * unit already does.
 */
#include <mivo/sandbox/adnetworks/SandboxConfig.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace Mivo::sandbox::adnetworks;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(SandboxConfigTest, ReadsADescriptionWhoseUnitsLieOverTheDefaultWhereverItStands) {
    std::vector<std::string> faults;
    const auto config = SandboxConfig::fromJson(R"({
        "units": {
            "i1": { "fill": 0.25, "outcome": { "completed": 3, "skipped": 1 }, "click": true },
            "r1": { "outcome": "failed", "showError": "video broke", "video": true }
        },
        "default": { "latencyMs": [100, 900], "displayMs": 2000, "error": "nothing", "errorCode": 204 },
        "seed": 42
    })",
                                                &faults);
    // The message is evaluated only when the assertion fails, so front() isn't called on the empty
    // list of a good parse.
    ASSERT_TRUE(config) << faults.front();
    EXPECT_EQ(config->seed, 42u);
    const UnitBehaviour& i1 = config->behaviourFor("i1");
    EXPECT_DOUBLE_EQ(i1.fill, 0.25);
    // The weights stand in the order completed, skipped, failed. A weight left out of the object
    // is 0, so {completed: 3, skipped: 1} reads as {3, 1, 0}.
    EXPECT_EQ(i1.outcome, (OutcomeWeights{3, 1, 0}));
    // A boolean is accepted where a chance is expected: true reads as 1.0.
    EXPECT_DOUBLE_EQ(i1.click, 1.0);
    EXPECT_EQ(i1.latencyMs, (MsRange{100, 900}));  // from the default
    EXPECT_EQ(i1.error, "nothing");
    const UnitBehaviour& r1 = config->behaviourFor("r1");
    // A bare outcome name puts all the weight on that outcome.
    EXPECT_EQ(r1.outcome, (OutcomeWeights{0, 0, 1}));
    EXPECT_TRUE(r1.video);
    EXPECT_EQ(r1.showError, "video broke");
    EXPECT_EQ(config->behaviourFor("unlisted"), config->defaults);
    // A single number stands for a range with equal ends, so 2000 reads as {2000, 2000}.
    EXPECT_EQ(config->defaults.displayMs, (MsRange{2000, 2000}));

    // What it writes, it reads back the same.
    const auto again = SandboxConfig::fromJson(config->toJson(), &faults);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *config);
}

TEST(SandboxConfigTest, RefusesAFaultyDescriptionNamingEveryFault) {
    struct Case {
        const char* json;
        std::vector<std::string> faults;
    };
    // The paths begin with the name passed as third argument, here "TopOn". Several cases hold
    // more than one mistake, to show that parsing goes on after the first fault and reports them
    // all.
    const std::vector<Case> cases = {
        {"not json", {"TopOn section: is not valid JSON"}},
        {"[1]", {"TopOn section: must be an object"}},
        {R"({"sead": 1, "seed": -1})", {"TopOn.sead: unknown key", "TopOn.seed: must be a whole number of 0 or more"}},
        {R"({"default": {"fill": 1.5, "fil": 1}})",
         {"TopOn.default.fill: must be a boolean or a number from 0 to 1", "TopOn.default.fil: unknown key"}},
        {R"({"units": {"b1": {"latencyMs": [900, 100]}, "b2": {"displayMs": -1}, "b3": 4}})",
         {"TopOn.units.b1.latencyMs: must be whole milliseconds from 0 to 86400000, or a pair [min, max] of them with min <= max",
          "TopOn.units.b2.displayMs: must be whole milliseconds from 0 to 86400000, or a pair [min, max] of them with min <= max",
          "TopOn.units.b3: must be an object"}},
        {R"({"units": {"b1": {"outcome": {"completed": 0}}, "b2": {"outcome": "maybe"}, "b3": {"error": 5}}})",
         {"TopOn.units.b1.outcome: must be \"completed\", \"skipped\", \"failed\" or an object of non-negative whole weights of them, not all 0",
          "TopOn.units.b2.outcome: must be \"completed\", \"skipped\", \"failed\" or an object of non-negative whole weights of them, not all 0",
          "TopOn.units.b3.error: must be a text"}},
        {R"({"units": []})", {"TopOn.units: must be an object of unit ids"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> faults;
        EXPECT_FALSE(SandboxConfig::fromJson(c.json, &faults, "TopOn"));
        // The order of the faults is left free, but each must appear, with no extra ones.
        EXPECT_THAT(faults, ::testing::UnorderedElementsAreArray(c.faults));
    }
}

TEST(SandboxConfigTest, AUnitEntryLiesOverWhatTheUnitDoesNow) {
    SandboxConfig config;
    config.units["i1"].fill = 0.0;
    config.units["i1"].error = "empty";
    std::vector<std::string> faults;
    // Only latencyMs is given, so the fill and error set above must survive. Laying the entry over
    // the defaults instead would lose them.
    const auto next = config.withUnitJson("i1", R"({"latencyMs": 50})", &faults);
    ASSERT_TRUE(next);
    EXPECT_DOUBLE_EQ(next->behaviourFor("i1").fill, 0.0);
    EXPECT_EQ(next->behaviourFor("i1").error, "empty");
    EXPECT_EQ(next->behaviourFor("i1").latencyMs, (MsRange{50, 50}));
    // "new" has no entry yet, so what its JSON leaves out comes from the defaults.
    const auto added = config.withUnitJson("new", R"({"fill": false})", &faults);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->behaviourFor("new").latencyMs, config.defaults.latencyMs);

    EXPECT_FALSE(config.withUnitJson("i1", R"({"fill": "yes"})", &faults));
    // No name was passed, so the path starts at "units". The list holds this one fault although
    // the same vector served the two successful calls above.
    EXPECT_THAT(faults, ElementsAre("units.i1.fill: must be a boolean or a number from 0 to 1"));
}

}  // namespace
