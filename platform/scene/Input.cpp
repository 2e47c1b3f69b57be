/*
 * Turns raw key and pointer events into held states that last across frames and press or release
 * marks that beginFrame clears.
 */
#include <mivo/platform/scene/Input.h>

namespace Mivo::platform::scene {
namespace {
// In the order of Key: keyFromName uses the position in this table as the enum's value.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "Escape", "Back", "Space", "Enter", "Left", "Right", "Up", "Down", "R"};
}

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

void Input::beginFrame() {
    // Only the press mark goes; held stays for a key still down.
    for (auto& k : m_keys) k.down = false;
    m_pointerPressed = false;
    m_pointerReleased = false;
    m_claimed = false;
}

void Input::keyEvent(Key key, bool down) {
    KeyState& k = m_keys[index(key)];
    if (down && !k.held) k.down = true;  // key repeat is not a new press
    k.held = down;
}

void Input::pointerEvent(bool held, Vec2 position) {
    m_pointer = position;
    if (held && !m_pointerHeld) {
        m_pointerPressed = true;
        m_pressAt = position;
    }
    if (!held && m_pointerHeld) m_pointerReleased = true;
    m_pointerHeld = held;
}

}  // namespace Mivo::platform::scene
