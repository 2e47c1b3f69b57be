#pragma once

#include <mivo/platform/scene/Component.h>

namespace game {

// The splash scene's component: on its first frame it starts a step-wise task
// that waits 2 seconds of game time and then loads the scene "Menu".
class Splash : public Mivo::platform::scene::Component {
public:
    static constexpr double kSeconds = 2.0;
    static constexpr const char* kNextScene = "Menu";

    void start() override;
};

}  // namespace game
