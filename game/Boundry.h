#pragma once

#include <mivo/platform/scene/Component.h>

namespace game {

// Removes from the scene whatever begins a 3D contact with its object. The water's drops
// are 2D bodies: they never reach it.
class Boundry : public Mivo::platform::scene::Component {
public:
    void onContactBegin3D(Mivo::platform::scene::SceneObject& other) override;
};

}  // namespace game
