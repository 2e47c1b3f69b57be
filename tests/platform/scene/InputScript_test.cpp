/*
 * Feeds timed input scripts to a running engine and checks which lines are accepted, what input
 * each frame sees and how failed actions are counted. A script is first filled from lines, a whole
 * text or command-style arguments, then applied once per frame just before the engine's own frame.
 * Wrong syntax is refused while filling; a missing button, object or operation, or an unfit call
 * argument, shows up when the action's time comes, as a log line and a failure.
 */
#include <mivo/platform/scene/InputScript.h>

#include <gtest/gtest.h>

#include <mivo/platform/ui/Button.h>
#include <mivo/platform/ui/UiSystem.h>
#include "tests/support/EngineFixture.h"

// A namespace of its own, not an anonymous one: its using-directives stay out of the other
// test files of a unity build.
namespace inputscripttest {

using namespace Mivo::platform::scene;

class InputScriptTest : public testsupport::EngineFixture {
protected:
    // The button "Go" is the one target the scene offers; its centre is worked out from the
    // rectangle when a click needs it.
    void SetUp() override {
        EngineFixture::SetUp();
        setScene("S", R"({"objects": [{"name": "Go", "rect": {"anchor": [0.25, 0.25], "size": [100, 100]},
                                       "components": [{"type": "Button"}]}]})");
        ASSERT_TRUE(m_engine->start());
    }
    // Runs frames of 1/60 s with the script, recording the input each frame saw.
    struct Seen {
        // The first three are states that last over frames; back is true just in the frame of the
        // press.
        bool held;
        Vec2 at;
        bool space;
        bool back;
    };
    std::vector<Seen> run(InputScript& script, int count) {
        std::vector<Seen> seen;
        for (int i = 0; i < count; ++i) {
            // The order matters: beginFrame ends the one-frame presses of the frame before, the
            // script sets the new input, and the frame then uses it. The input is read afterwards,
            // while the presses of this frame still stand.
            m_engine->input().beginFrame();
            // The script gets the time this frame will reach, not the time before it: frame index
            // 0 is applied at 1/60 s and index 29 at 30/60 = 0.5 s. The lookup passed in turns a
            // button's name into a screen position.
            script.apply(*m_engine, m_engine->time().gameTime() + 1.0 / 60,
                         [this](std::string_view n) { return Mivo::platform::ui::UiSystem::centerOf(*m_engine, n); });
            m_engine->frame(1.0 / 60);
            const Input& in = m_engine->input();
            seen.push_back({in.pointerHeld(), in.pointerPosition(), in.keyHeld(Key::Space), in.backKeyDown()});
        }
        return seen;
    }
};

TEST_F(InputScriptTest, RefusesLinesThatAreNotActions) {
    InputScript script;
    std::string error;
    for (const char* bad : {"hold", "hold x 1", "hold 1 -2", "hold 1 2 3", "click 1", "key 1 Tab", "jump 1 2",
                            "key 1 Space x"}) {
        EXPECT_FALSE(script.addLine(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    // A refused line leaves nothing behind in the script.
    EXPECT_TRUE(script.empty());
    EXPECT_TRUE(script.addLine("  # a comment only", &error));
    // Three good lines do not save the fourth: the whole call reports failure and the error gives
    // its line number, counted from 1.
    EXPECT_FALSE(script.addScript("hold 0 1\nclick 2 Go\nkey 1 Space 0.5\nfly 3 4\n", &error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_FALSE(script.addArgument("click", "3", &error));
    // The argument form has colons where a line has spaces, and a comma between the coordinates.
    EXPECT_TRUE(script.addArgument("hold", "0.5:1:10,20", &error)) << error;
    EXPECT_TRUE(script.addArgument("key", "1:Escape", &error)) << error;
    EXPECT_TRUE(script.addArgument("click", "2:Menu/Go", &error)) << error;
}

TEST_F(InputScriptTest, HoldsKeysAndPointerForTheirTimes) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.addScript("hold 0.5 0.5 10 20\nkey 0.1 Space 0.2\nkey 1 Escape\n", &error)) << error;
    // 80 frames reach 1.33 s, past the end of the last action.
    const auto seen = run(script, 80);
    int held = 0;
    int space = 0;
    int backs = 0;
    for (const Seen& s : seen) {
        held += s.held;
        space += s.space;
        backs += s.back;
    }
    // Held in the frames that reach 30/60 to 59/60 s; the one that reaches 1.0 s already sees the
    // release.
    EXPECT_EQ(held, 30);   // half a second of 1/60 s frames
    EXPECT_EQ(space, 12);  // 0.2 s
    EXPECT_EQ(backs, 1);   // a press is one frame down
    EXPECT_FALSE(seen[28].held);
    EXPECT_TRUE(seen[29].held);  // the frame that reaches 0.5 s
    EXPECT_EQ(seen[29].at, (Vec2{10, 20}));
    EXPECT_TRUE(script.done());
}

TEST_F(InputScriptTest, ClicksNamedButtonsAndReportsMissingOnes) {
    int clicks = 0;
    m_engine->find("Go")->getComponent<Mivo::platform::ui::Button>()->addClickHandler([&] { ++clicks; });
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.addScript("click 0.2 Go\nclick 0.3 Nowhere\n", &error));
    // 30 frames cover 0.5 s, enough for both clicks. The missing button does not undo the one that
    // worked.
    run(script, 30);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log().containsFragment("input script: no button \"Nowhere\""));
    EXPECT_EQ(script.failures(), 1) << "a click on a button that is not there fails the run";
}

// A component of the test's own with operations a scene file could bind.
class Tally : public Component {
public:
    // The three operations take nothing, an integer and a string, which covers the argument kinds
    // the calls below use.
    void Bump() { ++bumps; }
    void Add(int n) { sum += n; }
    void Name(const std::string& s) { said = s; }
    int bumps = 0;
    int sum = 0;
    std::string said;
};

TEST_F(InputScriptTest, CallsOperationsByNameAlsoOnHiddenObjects) {
    m_engine->registry().add<Tally>("Tally").operation("Bump", &Tally::Bump).operation("Add", &Tally::Add).operation(
        "Name", &Tally::Name);
    SceneObject& hidden = m_engine->createObject("Hidden");
    Tally& tally = hidden.addComponent<Tally>();
    // Stays inactive until the script's call at 0.2 s, so the calls at 0.1 s reach a hidden
    // object.
    hidden.setActive(false);

    struct Case {
        const char* line;
        bool ok;
    };
    // Each line is well formed and must be accepted; ok tells whether the call succeeds when it
    // runs.
    const Case cases[] = {
        {"call 0.1 Hidden Bump", true},       {"call 0.1 Hidden Add 5", true},
        {"call 0.1 Hidden Name tree", true},  {"call 0.1 Hidden Add five", false},
        {"call 0.1 Hidden Bump 3", false},    {"call 0.1 Hidden Fly", false},
        {"call 0.1 Nowhere Bump", false},     {"call 0.1 Hidden SetActive maybe", false},
        {"call 0.2 Hidden SetActive true", true},
    };
    InputScript script;
    std::string error;
    int failures = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(script.addLine(c.line, &error)) << c.line << ": " << error;
        // Counts the cases expected to fail, five here, to compare with the script's own count.
        failures += c.ok ? 0 : 1;
    }
    EXPECT_FALSE(script.addLine("call 1 Hidden", &error));
    EXPECT_TRUE(script.addArgument("call", "0.1:Hidden:Add:2", &error)) << error;
    EXPECT_FALSE(script.addArgument("call", "0.1:Hidden", &error));
    run(script, 20);
    EXPECT_EQ(tally.bumps, 1);
    // 5 from the line and 2 from the argument form; "five" is not an integer and adds nothing.
    EXPECT_EQ(tally.sum, 7);
    EXPECT_EQ(tally.said, "tree");
    EXPECT_TRUE(hidden.activeSelf());
    EXPECT_EQ(script.failures(), failures);
    EXPECT_TRUE(log().containsFragment("input script: call Nowhere Bump: no scene object \"Nowhere\""));
    EXPECT_TRUE(log().containsFragment("input script: call Hidden Fly: \"Hidden\" has no component with the operation Fly"));
}

}  // namespace inputscripttest
