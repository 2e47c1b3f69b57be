#pragma once

#include <mivo/platform/scene/Component.h>

namespace Mivo::platform::scene {
class SceneObject;
}

namespace game {

// A small notice, once a run, when the player's progress could not be kept: the
// settings store could not make a write durable (a full disk, a read-only data folder),
// the last run could not ("savelost"), or the store had to move a damaged file aside
// ("savereset", or "savekept" with the level when the stored level still read). It
// fills the Text of its object with the localised text until the notice has been on
// screen for kSeconds with nothing over it: no full-screen ad, no card (a root of a
// higher layer whose panel takes the pointer, as the win card does). Then it empties it.
// It lives on a persistent object of the splash scene, so it speaks in every scene.
class SaveNotice : public Mivo::platform::scene::Component {
public:
    static constexpr double kSeconds = 4.0;
    static constexpr const char* kFailedId = "savefailed";
    static constexpr const char* kResetId = "savereset";
    static constexpr const char* kKeptId = "savekept";   // "{level}" stands for the level kept
    static constexpr const char* kLostId = "savelost";
    // What the win card says in place of its own line when the win could not be kept.
    static constexpr const char* kWinFailedId = "winsavefailed";

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void awake() override;
    void update() override;

    // Whether anything covers the notice now.
    bool covered() const;

    // The win card's own line ("Card/Success" below `win`) says that the win could not
    // be kept, where the player looks when the level ends.
    static void tellOnWinCard(Mivo::platform::scene::SceneObject& win);

    // Whether a notice was shown in this run (one per process, whichever scene).
    static bool shownThisRun() { return s_shown; }
    static void resetForTests() { s_shown = false; }

private:
    void show(const std::string& text);

    double m_left = -1;  // seconds it is still to be seen uncovered; below 0 when none is shown
    static inline bool s_shown = false;
};

}  // namespace game
