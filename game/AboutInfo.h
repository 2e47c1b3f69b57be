#pragma once

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/ui/Text.h>
#include <string>

#include <mivo/MivoAbout.h>

namespace game {

// Hands the SDK's about panel what the game shares and where its privacy policy is,
// as the scene is made (so before the panel is first shown): the localised texts of
// "sharesubject" and "sharebody", and the app's setting "privacy_url".
//
// The version the panel shows is the app's setting "version_name", which no layout can know:
// one longer than `kMaxVersionChars` characters is shown cut, with "…", on one line.
//
// Scene setting: "panel" (an object with a MivoAbout), required.
class AboutInfo : public Mivo::platform::scene::Component {
public:
    static inline const std::string SETTING_PRIVACY_URL = "privacy_url";

    Mivo::platform::scene::Handle<Mivo::MivoAbout> panel;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void awake() override;
    void update() override;

    static constexpr std::size_t kMaxVersionChars = 16;
    // `text` cut to `kMaxVersionChars` characters (UTF-8), the last of them "…", when longer.
    static std::string shortened(const std::string& text);
};

}  // namespace game
