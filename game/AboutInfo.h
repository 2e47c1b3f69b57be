#pragma once

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/MivoAbout.h>

namespace game {

// Hands the SDK's about panel what the game shares and where its privacy policy is,
// as the scene is made (so before the panel is first shown): the localised texts of
// "sharesubject" and "sharebody", and the app's setting "privacy_url".
//
// Scene setting: "panel" (an object with a MivoAbout), required.
class AboutInfo : public Mivo::platform::scene::Component {
public:
    static inline const std::string SETTING_PRIVACY_URL = "privacy_url";

    Mivo::platform::scene::Handle<Mivo::MivoAbout> panel;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void awake() override;
};

}  // namespace game
