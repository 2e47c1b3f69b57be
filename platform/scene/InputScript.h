#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/scene/Input.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

class Engine;

// Scripted input, so tests and tools can play without a person. Times are
// seconds of game time; an action fires on the first frame at or after its time.
//
// One action per line ("#" starts a comment):
//   hold  T D [X Y]     hold the pointer from T for D seconds, at screen pixel (X, Y)
//                       (the screen's centre when left out)
//   click T NAME        press and release the pointer on the button named NAME
//                       (an object name or path), one frame down, one frame up
//   key   T KEY [D]     press KEY ("Escape", "Space", "Back", ...) at T and hold it for
//                       D seconds (one frame when left out)
//   call  T OBJECT OP [ARG]  calls the public operation OP of the scene object OBJECT (a name
//                       or path) at T, as a button bound to it would: the object's own
//                       SetActive (ARG true or false) and Remove, else the first of its
//                       components whose type has OP; the object may be hidden or inactive
// The command-line forms are --hold T:D[:X,Y], --click T:NAME, --key T:KEY[:D] and
// --call T:OBJECT:OP[:ARG].
//
// An action that finds nothing to act on (no button of that name on the screen, no object
// or operation to call) writes an error line and counts as a failure: the run goes on, and
// its exit status says so.
class MIVO_EXPORT InputScript {
public:
    // Finds a button's centre on the screen, for clicks.
    using Locator = std::function<std::optional<Vec2>(std::string_view name)>;

    // Adds one line; false, with `error`, when it is not an action of the list above.
    bool addLine(std::string_view line, std::string* error);
    // Adds every line of a script; false, with `error` naming the line, at the first bad one.
    bool addScript(std::string_view text, std::string* error);
    // Adds a command-line action: `kind` is "hold", "click", "key" or "call", `value` its T:... form.
    bool addArgument(std::string_view kind, std::string_view value, std::string* error);

    // Feeds the input for the frame about to run, which ends at game time `frameEnd`.
    // Call after Input::beginFrame and before Engine::frame.
    void apply(Engine& engine, double frameEnd, const Locator& locate);

    bool empty() const { return m_actions.empty(); }
    // True once every action has fired and ended.
    bool done() const;
    // Actions that found nothing to act on.
    int failures() const { return m_failures; }

private:
    enum class Kind { Hold, Click, Key, Call };
    struct Action {
        Kind kind = Kind::Hold;
        double at = 0;
        double duration = 0;
        std::optional<Vec2> position;
        std::string name;       // the button (click) or the object (call)
        std::string operation;  // call
        std::optional<std::string> argument;
        Key key = Key::Space;
        int stage = 0;  // 0 waiting, 1 under way, 2 done
        double endsAt = 0;
    };
    bool call(Engine& engine, const Action& action);

    std::vector<Action> m_actions;
    int m_failures = 0;
};

}  // namespace Mivo::platform::scene
