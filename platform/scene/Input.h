#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <mivo/Export.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

enum class Key { Escape, Back, Space, Enter, Left, Right, Up, Down, R, Count };

// The key named as scripts and settings name it ("Escape", "Space", ...).
MIVO_EXPORT std::optional<Key> keyFromName(std::string_view name);

// The input of the current frame. The backend (window events, an input script,
// a test) feeds it before the frame; components read it during the frame.
class MIVO_EXPORT Input {
public:
    // Starts a new frame: what went down or up in the last one is forgotten, and a
    // claim of the last frame ends.
    void beginFrame();

    // A layer above the scene (a full-screen ad) took this frame's input: from now to the
    // end of the frame no key or pointer press, hold or release reaches whoever reads it.
    // What is held stays held underneath, for the frames after the claim.
    void claim() { m_claimed = true; }
    bool claimed() const { return m_claimed; }

    void keyEvent(Key key, bool down);
    // The primary pointer: the mouse's first button or a touch, in screen pixels.
    void pointerEvent(bool held, Vec2 position);
    void pointerMoved(Vec2 position) { m_pointer = position; }

    // Escape, or the Android back key, went down in this frame.
    bool backKeyDown() const { return keyDown(Key::Escape) || keyDown(Key::Back); }
    bool keyDown(Key key) const { return !m_claimed && m_keys[index(key)].down; }
    bool keyHeld(Key key) const { return !m_claimed && m_keys[index(key)].held; }
    bool pointerHeld() const { return !m_claimed && m_pointerHeld; }
    // The pointer went down (or up) in this frame; a press and a release within
    // one frame give both.
    bool pointerPressed() const { return !m_claimed && m_pointerPressed; }
    bool pointerReleased() const { return !m_claimed && m_pointerReleased; }
    Vec2 pointerPosition() const { return m_pointer; }
    // Where the pointer went down, for the release that ends a click.
    Vec2 pressPosition() const { return m_pressAt; }

private:
    struct KeyState {
        bool held = false;
        bool down = false;
    };
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }

    std::array<KeyState, static_cast<std::size_t>(Key::Count)> m_keys{};
    bool m_claimed = false;
    bool m_pointerHeld = false;
    bool m_pointerPressed = false;
    bool m_pointerReleased = false;
    Vec2 m_pointer{};
    Vec2 m_pressAt{};
};

}  // namespace Mivo::platform::scene
