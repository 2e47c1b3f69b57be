#pragma once

#include <mivo/platform/scene/Component.h>

namespace game {

// The menu's watering can: tipped to pour while the scene's water comes out as a stream,
// upright again once the stream is over. It turns toward either angle at `turnSpeed`.
//
// Scene settings: "pourAngle" and "restAngle" (degrees), "turnSpeed" (degrees a second).
class WateringCan : public Mivo::platform::scene::Component {
public:
    float pourAngle = 24.0f;
    float restAngle = -6.0f;
    float turnSpeed = 60.0f;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void update() override;
};

}  // namespace game
