#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Input.h"
#include "platform/scene/Vector.h"

namespace platform::scene {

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
// The command-line forms are --hold T:D[:X,Y], --click T:NAME and --key T:KEY[:D].
class InputScript {
public:
    // Finds a button's centre on the screen, for clicks.
    using Locator = std::function<std::optional<Vec2>(std::string_view name)>;

    // Adds one line; false, with `error`, when it is not an action of the list above.
    bool addLine(std::string_view line, std::string* error);
    // Adds every line of a script; false, with `error` naming the line, at the first bad one.
    bool addScript(std::string_view text, std::string* error);
    // Adds a command-line action: `kind` is "hold", "click" or "key", `value` its T:... form.
    bool addArgument(std::string_view kind, std::string_view value, std::string* error);

    // Feeds the input for the frame about to run, which ends at game time `frameEnd`.
    // Call after Input::beginFrame and before Engine::frame.
    void apply(Engine& engine, double frameEnd, const Locator& locate);

    bool empty() const { return m_actions.empty(); }
    // True once every action has fired and ended.
    bool done() const;

private:
    enum class Kind { Hold, Click, Key };
    struct Action {
        Kind kind = Kind::Hold;
        double at = 0;
        double duration = 0;
        std::optional<Vec2> position;
        std::string name;
        Key key = Key::Space;
        int stage = 0;  // 0 waiting, 1 under way, 2 done
        double endsAt = 0;
    };
    std::vector<Action> m_actions;
};

}  // namespace platform::scene
