#pragma once

#include <mivo/platform/scene/Component.h>

namespace game {

// A small notice, once a run, when the player's progress could not be kept: the
// settings store could not make a write durable (a full disk, a read-only data folder)
// or had to move a damaged file aside, losing what it held. It fills the Text of its
// object with the localised "savefailed" or "savereset" for kSeconds, then empties it.
// It lives on a persistent object of the splash scene, so it speaks in every scene.
class SaveNotice : public Mivo::platform::scene::Component {
public:
    static constexpr double kSeconds = 4.0;
    static constexpr const char* kFailedId = "savefailed";
    static constexpr const char* kResetId = "savereset";

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void awake() override;
    void update() override;

    // Whether a notice was shown in this run (one per process, whichever scene).
    static bool shownThisRun() { return s_shown; }
    static void resetForTests() { s_shown = false; }

private:
    void show(const char* id);

    double m_hideAt = -1;
    static inline bool s_shown = false;
};

}  // namespace game
