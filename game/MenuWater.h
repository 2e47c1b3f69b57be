#pragma once

#include <mivo/platform/scene/Component.h>

namespace game {

// The menu's decoration: on its first frame the scene's water pours out as a stream of
// the kit's default drop count.
class MenuWater : public Mivo::platform::scene::Component {
public:
    void start() override;
};

}  // namespace game
