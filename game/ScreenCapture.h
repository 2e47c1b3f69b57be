#pragma once

#include <mivo/platform/scene/Component.h>

namespace game {

// A development aid: every frame while Space is held, asks for a capture of the
// screen at twice its resolution, saved in the data folder as "shot_" + the
// seconds since start + ".png". It takes no part in play.
class ScreenCapture : public Mivo::platform::scene::Component {
public:
    void update() override;
};

}  // namespace game
