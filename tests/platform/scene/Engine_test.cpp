/*
 * Runs small JSON scenes through the engine and checks what their components were told and in
 * which order. The test component writes its moments through one global pointer into the running
 * fixture's journal, and a test compares that journal with an exact list, often clearing it first
 * so that just the next frame counts. Scenes are put in place with setScene before start(); their
 * build indices follow the order of those calls. Loads and removals asked for between or during
 * frames take full effect when a frame runs, so the tests ask, run a frame, then look.
 */
#include <mivo/platform/scene/Engine.h>

#include <gtest/gtest.h>

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/ui/Button.h>
#include "tests/support/EngineFixture.h"

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace enginetest {

using namespace Mivo::platform::scene;

// Records every moment it gets into a shared journal, as "name:moment".
std::vector<std::string>* g_journal = nullptr;

// Lifecycle moments go to the shared journal, contacts to the probe's own list and button calls to
// a counter, so a test can check one without the others getting in its way. The flags make a probe
// remove an object in the middle of a callback.
class Probe : public Component {
public:
    // The same default as in configure(): a probe added from code, with no settings, journals as
    // "probe:awake".
    std::string tag = "probe";
    bool removeOtherOnContact = false;
    // Has no key in the scene file; a test sets it on the live probe.
    bool removeSelfOnUpdate = false;
    std::vector<std::string> contacts;
    int hits = 0;

    // The keys read here are the ones a scene may give a Probe. The refusal test relies on that:
    // "colour" is reported as unknown, and a number for "tag" as the wrong kind. The key
    // "removeOther" sets removeOtherOnContact.
    void configure(ComponentSettings& s) override {
        tag = s.string("tag", "probe");
        removeOtherOnContact = s.boolean("removeOther", false);
    }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    // The note comes before the removal, so the journal shows the update in which the object
    // removed itself.
    void update() override {
        note("update");
        if (removeSelfOnUpdate) object()->remove();
    }
    void onDestroy() override { note("destroy"); }
    // Contacts are stored with a "2D" or "3D" prefix, which tells the two callbacks apart in one
    // list. The entry is made before the removal, so a probe that removes its partner has still
    // recorded it.
    void onContactBegin2D(SceneObject& other) override {
        contacts.push_back("2D " + other.name());
        if (removeOtherOnContact) other.remove();
    }
    void onContactBegin3D(SceneObject& other) override {
        contacts.push_back("3D " + other.name());
        if (removeOtherOnContact) other.remove();
    }
    void Hit() { ++hits; }
    // Takes an integer, unlike Hit, so scenes can test both a bound argument and one of the wrong
    // kind.
    void HitBy(int n) { hits += n; }

private:
    // Without a journal the moment is dropped, so a probe may run while no EngineTest is active.
    void note(const char* moment) {
        if (g_journal) g_journal->push_back(tag + ":" + moment);
    }
};

class EngineTest : public testsupport::EngineFixture {
protected:
    // The base set-up comes first because the registry belongs to the engine. Probe must be
    // registered before a test starts a scene that names it, or the scene would be refused for an
    // unknown component type.
    void SetUp() override {
        EngineFixture::SetUp();
        g_journal = &m_journal;
        m_engine->registry().add<Probe>("Probe").operation("Hit", &Probe::Hit).operation("HitBy", &Probe::HitBy);
    }
    // The pointer is cleared after the base teardown, so a probe that goes away during it still
    // writes into a live journal. It must be null before the fixture dies, since it points at a
    // member of it.
    void TearDown() override {
        EngineFixture::TearDown();
        g_journal = nullptr;
    }
    std::size_t countOf(const std::string& entry) const {
        return static_cast<std::size_t>(std::count(m_journal.begin(), m_journal.end(), entry));
    }
    // Gives null when no object has that name or path.
    Probe* probe(const std::string& object) {
        SceneObject* o = m_engine->find(object);
        return o ? o->getComponent<Probe>() : nullptr;
    }

    // Empty at the start of each test, because GoogleTest builds a new fixture for every one.
    std::vector<std::string> m_journal;
};

// B starts inactive: it is created with A but gets neither start nor update until a test activates
// it.
const char* kTwoObjects = R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "tag": "a"}]},
    {"name": "B", "active": false, "components": [{"type": "Probe", "tag": "b"}]}
]})";

TEST_F(EngineTest, MomentsComeInOrderAndOnlyForActiveObjects) {
    setScene("One", kTwoObjects);
    ASSERT_TRUE(m_engine->start());
    EXPECT_EQ(m_engine->activeSceneName(), "One");
    EXPECT_EQ(m_engine->activeSceneBuildIndex(), 0);
    // Creation for every object, active or not, before any first frame.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a:awake", "b:awake"}));
    // The start moment comes once, in the first frame, and the update in both. B, being inactive,
    // adds nothing.
    frames(2);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a:awake", "b:awake", "a:start", "a:update", "a:update"}));

    m_journal.clear();
    // B was created at load, so activating it brings no second awake. Its start was merely held
    // back until now.
    m_engine->find("B")->setActive(true);
    frames(1);
    // Every first-frame moment of a frame comes before its every-frame moments.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"b:start", "a:update", "b:update"}));

    m_journal.clear();
    // Disabling the component is enough to stop its updates; object A itself stays active.
    probe("A")->setEnabled(false);
    frames(1);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"b:update"}));
}

TEST_F(EngineTest, PersistentObjectSurvivesTwoLoadsAndOthersDoNot) {
    setScene("First", R"({"objects": [
        {"name": "Keeper", "persistent": true, "components": [{"type": "Probe", "tag": "keeper"}],
         "children": [{"name": "Child", "components": [{"type": "Probe", "tag": "child"}]}]},
        {"name": "Local", "components": [{"type": "Probe", "tag": "local"}]}]})");
    setScene("Second", R"({"objects": [{"name": "Other", "components": [{"type": "Probe", "tag": "other"}]}]})");
    setScene("Third", R"({"objects": [{"name": "Last", "components": [{"type": "Probe", "tag": "last"}]}]})");
    ASSERT_TRUE(m_engine->start());
    frames(1);
    // Handles rather than pointers, because they can still be asked whether their object is alive
    // after it has gone.
    ObjectHandle keeper = m_engine->find("Keeper")->handle();
    ObjectHandle local = m_engine->find("Local")->handle();
    Handle<Probe> keeperProbe = keeper->componentHandle<Probe>();
    Handle<Probe> localProbe = local->componentHandle<Probe>();

    // This load goes by name and the next by build index. "Third" was the third scene set, so its
    // index is 2.
    m_engine->loadScene("Second");
    frames(1);
    EXPECT_FALSE(local.alive());
    EXPECT_FALSE(localProbe.alive());
    m_engine->loadScene(2);
    frames(1);

    EXPECT_EQ(m_engine->activeSceneName(), "Third");
    // The scene loaded by start() counts too: First, Second, Third.
    EXPECT_EQ(m_engine->loadCount(), 3);
    ASSERT_TRUE(keeper.alive());
    EXPECT_TRUE(keeperProbe.alive());
    EXPECT_NE(m_engine->find("Keeper/Child"), nullptr);
    EXPECT_EQ(local.get(), nullptr);
    EXPECT_EQ(m_engine->find("Other"), nullptr);
    // The persistent tree was made and started once, kept its every-frame calls, and never went.
    EXPECT_EQ(countOf("keeper:awake"), 1u);
    EXPECT_EQ(countOf("keeper:start"), 1u);
    // One frame in each of the three scenes, so three updates; a load does not cost the persistent
    // object its turn.
    EXPECT_EQ(countOf("keeper:update"), 3u);
    EXPECT_EQ(countOf("keeper:destroy"), 0u);
    EXPECT_EQ(countOf("local:destroy"), 1u);
    EXPECT_EQ(countOf("other:destroy"), 1u);
    EXPECT_EQ(m_engine->objects().size(), 3u);  // Keeper, Child, Last

    // Loading the first scene again makes a second keeper: removing duplicates is the caller's business.
    m_engine->loadScene("First");
    // The handle still refers to the first Keeper, while the second awake comes from the new one
    // made by this load.
    frames(1);
    EXPECT_EQ(countOf("keeper:awake"), 2u);
    EXPECT_TRUE(keeper.alive());
}

TEST_F(EngineTest, LoadsApplyBetweenFramesAndTheLastRequestWins) {
    setScene("Zero", R"({"objects": [{"name": "Z", "components": [{"type": "Probe", "tag": "z"}]}]})");
    setScene("One", R"({"objects": []})");
    setScene("Two", R"({"objects": [{"name": "T", "components": [{"type": "Probe", "tag": "t"}]}]})");
    ASSERT_TRUE(m_engine->start());
    frames(1);
    // Two requests before one frame: the second replaces the first, so the frame goes from Zero
    // straight to Two.
    m_engine->loadScene("One");
    m_engine->loadScene(2);
    EXPECT_EQ(m_engine->activeSceneName(), "Zero");  // nothing happens before the frame ends
    EXPECT_TRUE(m_engine->loadPending());
    EXPECT_NE(m_engine->find("Z"), nullptr);
    m_journal.clear();
    frames(1);
    EXPECT_EQ(m_engine->activeSceneName(), "Two");
    EXPECT_EQ(m_engine->activeSceneBuildIndex(), 2);
    // The load is applied ahead of the frame's moments. Z is destroyed without another update, and
    // T is created, started and updated in that same frame.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"z:destroy", "t:awake", "t:start", "t:update"}));
}

TEST_F(EngineTest, ScenesThatCannotLoadAreReportedAndTheCurrentSceneStays) {
    setScene("Good", kTwoObjects);
    ASSERT_TRUE(m_engine->start());
    frames(1);
    struct Case {
        const char* what;
        const char* json;        // null: no file at all
        const char* expected;    // a fragment of the error line
    };
    // Each case should produce its own error fragment. The number cases differ in where they fail:
    // 1e300 fits a double but not a float, so it parses and is refused as a position; -3.3e0504 is
    // beyond a double, so the JSON itself is refused; 1e40 is again too large for a float, this
    // time in a component setting.
    const Case cases[] = {
        {"not JSON", "{\"objects\": [", "not valid JSON"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"no objects", "{}", "needs a list \"objects\""},
        {"unknown key", R"({"objects": [], "lights": 1})", "unknown key \"lights\""},
        {"nameless object", R"({"objects": [{"components": []}]})", "needs a \"name\""},
        {"unknown component", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
         "unknown component type \"Nope\""},
        {"setting of the wrong kind", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "tag": 3}]}]})",
         "tag: expected a string"},
        {"unknown setting", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "colour": "red"}]}]})",
         "unknown setting \"colour\""},
        {"call to a missing object",
         R"({"objects": [{"name": "X", "components": [{"type": "Button", "onClick": [{"target": "Y", "call": "Hit"}]}]}]})",
         "no scene object \"Y\""},
        {"call to a missing operation",
         R"({"objects": [{"name": "X", "components": [{"type": "Probe"}, {"type": "Button", "onClick": [{"target": "X", "call": "Jump"}]}]}]})",
         "no operation \"Jump\""},
        {"call with a wrong argument",
         R"({"objects": [{"name": "X", "components": [{"type": "Probe"}, {"type": "Button", "onClick": [{"target": "X", "call": "HitBy", "arg": "two"}]}]}]})",
         "HitBy takes an integer"},
        {"bad colour", R"({"camera": {"background": "blue"}, "objects": []})", "camera.background"},
        {"field without its corners", R"({"camera": {"field": {"min": [0, 0]}}, "objects": []})", "camera.field"},
        {"field turned inside out", R"({"camera": {"field": {"min": [1, 1], "max": [0, 2]}}, "objects": []})",
         "max must lie above and right of min"},
        {"bad position", R"({"objects": [{"name": "X", "position": [1]}]})", "position"},
        {"persistent child", R"({"objects": [{"name": "X", "children": [{"name": "Y", "persistent": true}]}]})",
         "only a root object can be persistent"},
        {"number out of range", R"({"objects": [{"name": "X", "position": [1e300, 0]}]})", "number out of range"},
        {"number beyond a double", R"({"objects": [{"name": "X", "position": [-3.3e0504, 0]}]})", "not valid JSON"},
        {"setting out of range",
         R"({"objects": [{"name": "X", "components": [{"type": "Shape", "size": [1e40, 1]}]}]})",
         "size: expected two numbers"},
        {"missing file", nullptr, "resource scenes/Bad is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.json) {
            setScene("Bad", c.json);
        } else {
            // The scene stays in the build list from the earlier cases and loses just its file.
            // This case must therefore not come first: an unlisted scene gives a different error,
            // as "Elsewhere" shows below.
            m_resources->erase("scenes/Bad");
        }
        // Log and journal start empty for each case, so an error left by the one before cannot
        // satisfy the checks.
        log().clear();
        m_journal.clear();
        m_engine->loadScene("Bad");
        frames(1);
        EXPECT_EQ(m_engine->activeSceneName(), "Good");
        EXPECT_NE(m_engine->find("A"), nullptr);
        EXPECT_TRUE(log().containsFragment("scene \"Bad\" cannot be loaded")) << ::testing::PrintToString(log().lines());
        // Two separate checks: the line that names the refused scene, and the reason that belongs
        // to this case.
        EXPECT_TRUE(log().containsFragment(c.expected)) << ::testing::PrintToString(log().lines());
        // Nothing of the refused scene ran.
        EXPECT_EQ(m_journal, (std::vector<std::string>{"a:update"}));
        m_journal.clear();
    }

    // Objects nested far too deep.
    std::string deep = R"({"name": "D"})";
    // Each pass wraps the text so far in one more parent, which gives 101 objects inside one
    // another.
    for (int i = 0; i < 100; ++i) deep = R"({"name": "D", "children": [)" + deep + "]}";
    setScene("Bad", R"({"objects": [)" + deep + "]}");
    log().clear();
    m_engine->loadScene("Bad");
    frames(1);
    EXPECT_TRUE(log().containsFragment("nested more than")) << ::testing::PrintToString(log().lines());
    EXPECT_EQ(m_engine->activeSceneName(), "Good");

    log().clear();
    m_engine->loadScene("Elsewhere");
    m_engine->frame(0.016);
    EXPECT_TRUE(log().contains(Mivo::platform::LogLevel::Error,
                               "scene \"Elsewhere\" cannot be loaded: it is not in the build list"));
    // A build index outside the list is refused like an unknown name, and the error then names the
    // index.
    m_engine->loadScene(7);
    m_engine->frame(0.016);
    EXPECT_TRUE(log().containsFragment("scene at build index 7 cannot be loaded"));
    EXPECT_EQ(m_engine->activeSceneName(), "Good");
}

TEST_F(EngineTest, RemovedObjectsAreGoneAtOnceAndLeaveAtTheEndOfTheFrame) {
    setScene("S", R"({"objects": [
        {"name": "Parent", "components": [{"type": "Probe", "tag": "parent"}],
         "children": [{"name": "Kid", "components": [{"type": "Probe", "tag": "kid"}]}]},
        {"name": "After", "components": [{"type": "Probe", "tag": "after"}]}]})");
    ASSERT_TRUE(m_engine->start());
    frames(1);
    ObjectHandle kid = m_engine->find("Parent/Kid")->handle();
    Handle<Probe> kidProbe = kid->componentHandle<Probe>();
    // Set after the first frame, so Parent removes itself in the second, in the middle of the
    // update round.
    probe("Parent")->removeSelfOnUpdate = true;
    m_journal.clear();
    frames(1);
    // The child's turn came after its parent's removal: it got no call, then both went.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"parent:update", "after:update", "parent:destroy", "kid:destroy"}));
    EXPECT_FALSE(kid.alive());
    EXPECT_FALSE(kidProbe.alive());
    EXPECT_EQ(m_engine->find("Kid"), nullptr);
    // Just After is left: removing the parent took the child with it.
    EXPECT_EQ(m_engine->objects().size(), 1u);
}

TEST_F(EngineTest, ContactsReachBothObjectsButNeverARemovedOne) {
    setScene("S", R"({"objects": [
        {"name": "Goal", "components": [{"type": "Probe", "tag": "goal", "removeOther": true}]},
        {"name": "Drop", "components": [{"type": "Probe", "tag": "drop"}]},
        {"name": "Rock", "components": [{"type": "Probe", "tag": "rock"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Probe", "tag": "hidden"}]}]})");
    ASSERT_TRUE(m_engine->start());
    frames(1);
    // These references and the probe pointers hold until the frame at the end of the test. Drop
    // leaves in that frame, so nothing may use its reference or probe after it.
    SceneObject& goal = *m_engine->find("Goal");
    SceneObject& drop = *m_engine->find("Drop");
    SceneObject& rock = *m_engine->find("Rock");
    SceneObject& hidden = *m_engine->find("Hidden");
    Probe* goalProbe = goal.getComponent<Probe>();
    Probe* dropProbe = drop.getComponent<Probe>();
    Probe* rockProbe = rock.getComponent<Probe>();
    Probe* hiddenProbe = hidden.getComponent<Probe>();

    m_engine->dispatchContact3D(drop, rock);
    EXPECT_EQ(dropProbe->contacts, (std::vector<std::string>{"3D Rock"}));
    EXPECT_EQ(rockProbe->contacts, (std::vector<std::string>{"3D Drop"}));

    // The goal removes the drop on its turn, so the drop is not told.
    m_engine->dispatchContact2D(goal, drop);
    EXPECT_EQ(goalProbe->contacts, (std::vector<std::string>{"2D Drop"}));
    // The object is marked at once but stays in memory until a frame ends, which is why it and its
    // probe can still be read here.
    EXPECT_TRUE(drop.destroyed());
    EXPECT_EQ(dropProbe->contacts, (std::vector<std::string>{"3D Rock"}));
    // A removed or inactive object takes part in no contact.
    m_engine->dispatchContact2D(drop, rock);
    EXPECT_EQ(rockProbe->contacts, (std::vector<std::string>{"3D Drop"}));

    // Neither side is told: the inactive object silences the contact for Rock as well.
    m_engine->dispatchContact2D(hidden, rock);
    EXPECT_TRUE(hiddenProbe->contacts.empty());
    EXPECT_EQ(rockProbe->contacts, (std::vector<std::string>{"3D Drop"}));
    frames(1);
    EXPECT_EQ(m_engine->find("Drop"), nullptr);
}

// Counts fixed steps and the frame time seen inside them.
class StepCounter : public EngineSystem {
public:
    int steps = 0;
    double seenFrameTime = 0;
    void fixedStep(Engine& e, double step) override {
        ++steps;
        // Read inside the step on purpose: here the frame time must be the length of the step, not
        // of the frame around it.
        seenFrameTime = e.time().frameTime();
        EXPECT_DOUBLE_EQ(step, GameTime::kFixedStep);
    }
};

TEST_F(EngineTest, FixedStepsFollowGameTimeWhateverTheFrameRate) {
    setScene("S", R"({"objects": []})");
    ASSERT_TRUE(m_engine->start());
    // The test keeps its own share of the system, to reset and read the counts while the engine
    // drives it.
    auto counter = std::make_shared<StepCounter>();
    m_engine->addSystem(counter);
    struct Case {
        double frameSeconds;
        int frames;
        int steps;
    };
    // Each case covers two seconds of game time, for example 288 frames of 1/144 s, so each must
    // give 120 steps whether a frame holds two steps, one or at times none.
    for (const Case c : {Case{1.0 / 60, 120, 120}, Case{1.0 / 30, 60, 120}, Case{1.0 / 144, 288, 120},
                         Case{1.0 / 240, 480, 120}}) {
        counter->steps = 0;
        frames(c.frames, c.frameSeconds);
        EXPECT_EQ(counter->steps, c.steps) << c.frameSeconds;
    }
    // The last case ran frames of 1/240 s, yet the steps saw the fixed length. Outside the steps
    // the frame's own length is back.
    EXPECT_DOUBLE_EQ(counter->seenFrameTime, GameTime::kFixedStep);
    EXPECT_DOUBLE_EQ(m_engine->time().frameTime(), 1.0 / 240);
    // A stall of several seconds is not caught up in one frame.
    counter->steps = 0;
    // Five seconds would be 300 steps at 60 a second; the engine runs 8.
    frames(1, 5.0);
    EXPECT_EQ(counter->steps, 8);
}

TEST_F(EngineTest, QueuedWorkAndTasksRunBeforeTheFrameMoments) {
    setScene("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a"}]}]})");
    ASSERT_TRUE(m_engine->start());
    services().mainQueue->post([this] { m_journal.push_back("queued"); });
    // Step 0 runs inside start(), before the journal is cleared, so the list below begins its task
    // entries with "task1". Step 1 returns false and ends the task, so the second frame adds no
    // "task2".
    auto task = std::make_shared<Mivo::platform::FunctionTask>([this](Mivo::platform::FunctionTask& t) {
        m_journal.push_back("task" + std::to_string(t.stepIndex()));
        t.yield(Mivo::platform::WaitFrame{});
        return t.stepIndex() < 1;
    });
    services().tasks->start(task);
    // Also drops "a:awake". The posted work has not run yet at this point, so its entry comes
    // after the clear.
    m_journal.clear();
    frames(2);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"queued", "task1", "a:start", "a:update", "a:update"}));
}

TEST_F(EngineTest, ButtonsCallOperationsByNameAndSkipTargetsThatAreGone) {
    setScene("S", R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe", "tag": "t"}]},
        {"name": "Panel", "components": []},
        {"name": "Press", "components": [{"type": "Button", "onClick": [
            {"target": "Target", "component": "Probe", "call": "Hit"},
            {"target": "Target", "call": "HitBy", "arg": 10},
            {"target": "Panel", "call": "SetActive", "arg": false}]}]}]})");
    ASSERT_TRUE(m_engine->start());
    frames(1);
    auto* button = m_engine->find("Press")->getComponent<Mivo::platform::ui::Button>();
    ASSERT_NE(button, nullptr);
    button->click();
    // Hit adds 1 and HitBy adds its bound 10. The second call names no component, so the operation
    // is looked up on the object.
    EXPECT_EQ(probe("Target")->hits, 11);
    // SetActive works on an object without components: it belongs to the object itself.
    EXPECT_FALSE(m_engine->find("Panel")->activeSelf());

    m_engine->find("Target")->remove();
    // Clicked before the next frame, while the removed object has yet to leave: a removed target
    // already counts as gone.
    button->click();  // the target is gone: its calls are skipped, nothing breaks
    frames(1);
    EXPECT_EQ(m_engine->find("Target"), nullptr);
}

TEST_F(EngineTest, FindsObjectsByNameAndPath) {
    setScene("S", R"({"objects": [
        {"name": "Menu", "children": [{"name": "Label"}, {"name": "Box", "children": [{"name": "Label"}]}]},
        {"name": "Label"}]})");
    ASSERT_TRUE(m_engine->start());
    // A bare name is found at any depth, and the first match in scene order wins: the label inside
    // Menu comes before the root object of the same name. A path picks one exactly.
    EXPECT_EQ(m_engine->find("Label")->path(), "Menu/Label");
    EXPECT_EQ(m_engine->find("Menu/Box/Label")->path(), "Menu/Box/Label");
    EXPECT_EQ(m_engine->find("Menu/Nope"), nullptr);
    EXPECT_EQ(m_engine->roots().size(), 2u);
    // Objects made by code take part in the same moments.
    SceneObject& made = m_engine->createObject("Made");
    auto& p = made.addComponent<Probe>();
    EXPECT_EQ(p.typeName(), "Probe");
    // Adding the component runs awake at once, without waiting for a frame; start and update
    // follow in the next one.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"probe:awake"}));
    frames(1);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"probe:awake", "probe:start", "probe:update"}));
}

}  // namespace enginetest
