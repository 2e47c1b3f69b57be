/*
 * Plays timed actions, written as text, into the engine's input. addScript and addArgument both
 * bring their text to the one-line form that addLine parses, so the syntax is checked in one place
 * before an Action joins m_actions. Once per frame apply walks that list and moves actions towards
 * stage 2, sending pointer and key events to Input, while a call acts directly on a scene object
 * or its components. Failures met while playing are logged and counted, and the other actions go
 * on.
 */
#include <mivo/platform/scene/InputScript.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include <mivo/platform/core/Log.h>
#include <mivo/platform/scene/ComponentRegistry.h>
#include <mivo/platform/scene/Engine.h>

namespace Mivo::platform::scene {
namespace {

// Accepts only a whole word that is a finite number of zero or more: "1.5" passes, while "1.5s",
// "-1" and "inf" give nothing.
std::optional<double> toNumber(std::string_view s) {
    double v = 0;
    const auto* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

std::optional<float> toCoordinate(std::string_view s) {
    auto v = toNumber(s);
    if (!v) return std::nullopt;
    return static_cast<float>(*v);
}

std::vector<std::string> words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

}  // namespace

bool InputScript::addLine(std::string_view line, std::string* error) {
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string> w = words(line);
    if (w.empty()) return true;
    const auto fail = [&](const std::string& message) {
        if (error) *error = message + ": \"" + std::string(line) + "\"";
        return false;
    };
    if (w.size() < 3) return fail("an action needs a kind, a time and what to do");
    const std::optional<double> at = toNumber(w[1]);
    if (!at) return fail("the time must be a number of seconds");
    // Built on the side and added to the list only at the end, so a line that fails adds nothing.
    Action a;
    a.at = *at;
    if (w[0] == "hold") {
        a.kind = Kind::Hold;
        const std::optional<double> d = toNumber(w[2]);
        if (!d) return fail("the duration must be a number of seconds");
        a.duration = *d;
        // Three words leave the position unset, and apply then uses the screen's centre; four, an
        // x without a y, are refused.
        if (w.size() == 5) {
            auto x = toCoordinate(w[3]);
            auto y = toCoordinate(w[4]);
            if (!x || !y) return fail("the position must be two pixel coordinates");
            a.position = Vec2{*x, *y};
        } else if (w.size() != 3) {
            return fail("hold takes a time, a duration and an optional position");
        }
    } else if (w[0] == "click") {
        if (w.size() != 3) return fail("click takes a time and a button name");
        a.kind = Kind::Click;
        a.name = w[2];
    } else if (w[0] == "call") {
        if (w.size() != 4 && w.size() != 5) return fail("call takes a time, an object, an operation and an optional argument");
        a.kind = Kind::Call;
        a.name = w[2];
        a.operation = w[3];
        if (w.size() == 5) a.argument = w[4];
    } else if (w[0] == "key") {
        a.kind = Kind::Key;
        const std::optional<Key> k = keyFromName(w[2]);
        if (!k) return fail("unknown key " + w[2]);
        a.key = *k;
        if (w.size() == 4) {
            const std::optional<double> d = toNumber(w[3]);
            if (!d) return fail("the duration must be a number of seconds");
            a.duration = *d;
        } else if (w.size() != 3) {
            return fail("key takes a time, a key and an optional duration");
        }
    } else {
        return fail("unknown action " + w[0]);
    }
    m_actions.push_back(std::move(a));
    return true;
}

// Stops at the first bad line, but the lines before it have already been added. Blank and comment
// lines count too, so the number in the error matches the text.
bool InputScript::addScript(std::string_view text, std::string* error) {
    std::size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        std::string e;
        if (!addLine(line, &e)) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + e;
            return false;
        }
        // A last line without a newline has to empty the view: npos + 1 would wrap to 0 and the
        // same line would be read forever.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    }
    return true;
}

// Rewrites the value as words for addLine: hold with "1:2:300,400" becomes "hold 1 2 300 400".
// Click and call rebuild the rest from the untouched value, because a ',' there belongs to a name
// or argument. An unknown kind is left for addLine to refuse.
bool InputScript::addArgument(std::string_view kind, std::string_view value, std::string* error) {
    std::string line(kind);
    std::string rest(value);
    // T:REST -> "T REST", with the ':' and ',' of the rest turned into blanks.
    for (char& c : rest) {
        if (c == ':' || c == ',') c = ' ';
    }
    if (kind == "call") {
        // T:OBJECT:OP[:ARG]: an object path keeps its '/'.
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t colon = value.find(':', start);
            parts.emplace_back(value.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
            if (colon == std::string_view::npos) break;
            start = colon + 1;
        }
        if (parts.size() < 3 || parts.size() > 4) {
            if (error) *error = "--call takes T:OBJECT:OPERATION[:ARG]";
            return false;
        }
        rest.clear();
        for (const auto& p : parts) rest += (rest.empty() ? "" : " ") + p;
    } else if (kind == "click") {
        // A button path keeps its own characters: only the first ':' separates.
        const std::size_t colon = value.find(':');
        if (colon == std::string_view::npos) {
            if (error) *error = "--click takes T:NAME";
            return false;
        }
        rest = std::string(value.substr(0, colon)) + " " + std::string(value.substr(colon + 1));
    }
    return addLine(line + " " + rest, error);
}

// Input::beginFrame has to come first, as it would wipe the press marks set here. An action takes
// at most one step per call, so a press and its own release reach Input in different frames, even
// with a duration of zero. Actions run in the order they were added, whatever their times.
void InputScript::apply(Engine& engine, double frameEnd, const Locator& locate) {
    Input& input = engine.input();
    const Vec2 centre{static_cast<float>(engine.screenWidth()) * 0.5f, static_cast<float>(engine.screenHeight()) * 0.5f};
    for (Action& a : m_actions) {
        if (a.stage == 2) continue;
        // The tolerance absorbs rounding in summed frame times: sixty frames of 1/60 s may add up
        // to slightly less than 1, and an action at 1 would then fire a frame late.
        const bool due = frameEnd + 1e-9 >= a.at;
        switch (a.kind) {
            case Kind::Hold:
                if (a.stage == 0 && due) {
                    a.stage = 1;
                    // Counted from the scripted time, not from the frame that pressed: "hold 1
                    // 0.5", pressed in a frame ending at 1.01, still ends with the first frame at
                    // or after 1.5.
                    a.endsAt = a.at + a.duration;
                    input.pointerEvent(true, a.position.value_or(centre));
                } else if (a.stage == 1) {
                    if (frameEnd + 1e-9 >= a.endsAt) {
                        a.stage = 2;
                        input.pointerEvent(false, a.position.value_or(centre));
                    } else {
                        input.pointerEvent(true, a.position.value_or(centre));
                    }
                }
                break;
            case Kind::Click:
                if (a.stage == 0 && due) {
                    // Looked up when the click is due, so a script can name a button that appears
                    // later. Without a locator the click fails.
                    std::optional<Vec2> at = locate ? locate(a.name) : std::nullopt;
                    if (!at) {
                        log(LogLevel::Error, "input script: no button \"" + a.name + "\" on the screen to click");
                        ++m_failures;
                        a.stage = 2;
                        break;
                    }
                    // Kept so that the release lands where the press did, even if the button moves
                    // between the two frames.
                    a.position = at;
                    a.stage = 1;
                    input.pointerEvent(true, *at);
                } else if (a.stage == 1) {
                    a.stage = 2;
                    input.pointerEvent(false, *a.position);
                }
                break;
            case Kind::Call:
                if (a.stage == 0 && due) {
                    a.stage = 2;
                    if (!call(engine, a)) ++m_failures;
                }
                break;
            case Kind::Key:
                if (a.stage == 0 && due) {
                    a.stage = 1;
                    // Without a duration endsAt equals at, so the key goes up on the next frame.
                    a.endsAt = a.at + a.duration;
                    input.keyEvent(a.key, true);
                } else if (a.stage == 1 && frameEnd + 1e-9 >= a.endsAt) {
                    a.stage = 2;
                    input.keyEvent(a.key, false);
                }
                break;
        }
    }
}

// The object's own operations are tried before its components, so a component's SetActive is never
// reached. Returns false when nothing was called.
bool InputScript::call(Engine& engine, const Action& a) {
    const std::string what = "input script: call " + a.name + " " + a.operation;
    SceneObject* object = engine.find(a.name);
    if (object == nullptr) {
        log(LogLevel::Error, what + ": no scene object \"" + a.name + "\"");
        return false;
    }
    if (a.operation == "SetActive") {
        // A missing argument differs from both texts and fails here too, so the dereference below
        // has a value.
        if (a.argument != "true" && a.argument != "false") {
            log(LogLevel::Error, what + ": SetActive takes true or false");
            return false;
        }
        object->setActive(*a.argument == "true");
        return true;
    }
    if (a.operation == "Remove" && !a.argument) {
        engine.removeObject(*object);
        return true;
    }
    // The first component whose type has the operation decides: if the argument does not fit, the
    // call fails and no later component is tried.
    for (const auto& component : object->components()) {
        const OperationInfo* op = engine.registry().operation(component->typeName(), a.operation);
        if (op == nullptr) continue;
        CallArgument arg;
        const std::string text = a.argument.value_or("");
        bool ok = true;
        switch (op->arg) {
            case ArgKind::None: ok = !a.argument; break;
            case ArgKind::Bool:
                ok = text == "true" || text == "false";
                arg = text == "true";
                break;
            case ArgKind::Int: {
                int v = 0;
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                // The whole text must be a number that fits an int: "12" passes, "12x" and "1.5"
                // fail.
                ok = a.argument && ec == std::errc() && p == text.data() + text.size();
                arg = v;
                break;
            }
            case ArgKind::Float: {
                float v = 0;
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                ok = a.argument && ec == std::errc() && p == text.data() + text.size();
                arg = v;
                break;
            }
            case ArgKind::String:
                ok = a.argument.has_value();
                arg = text;
                break;
        }
        if (!ok) {
            log(LogLevel::Error, what + ": " + component->typeName() + "." + a.operation +
                                     " takes a different argument than \"" + text + "\"");
            return false;
        }
        log(LogLevel::Info, what + " (" + component->typeName() + ")");
        op->call(*component, arg);
        return true;
    }
    log(LogLevel::Error, what + ": \"" + a.name + "\" has no component with the operation " + a.operation);
    return false;
}

// Failed actions count as done, since they too reach stage 2; an empty script is done from the
// start.
bool InputScript::done() const {
    for (const Action& a : m_actions) {
        if (a.stage != 2) return false;
    }
    return true;
}

}  // namespace Mivo::platform::scene
