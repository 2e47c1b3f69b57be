#pragma once

#include <string>

#include <mivo/platform/scene/Component.h>

namespace game {

// Fills the Text of its object with the localised text of an id, on its first
// frame, through the SDK's MIVOUtil.setString. Scene setting: "id".
class LocalizedText : public Mivo::platform::scene::Component {
public:
    std::string id;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void start() override;
};

}  // namespace game
