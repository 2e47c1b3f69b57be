#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

// Fills the Text of its object with the localised text of an id, on its first
// frame, through the SDK's MIVOUtil.setString. Scene setting: "id".
class LocalizedText : public platform::scene::Component {
public:
    std::string id;

    void configure(platform::scene::ComponentSettings& settings) override;
    void start() override;
};

}  // namespace game
