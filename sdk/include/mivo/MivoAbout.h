#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/ui/Button.h>
#include <mivo/platform/ui/Text.h>

namespace Mivo {

// The SDK's about panel: the app's name and version, and buttons for the privacy
// policy, feedback by e-mail, sharing and closing. The game shows it by making its
// object active; its close button hides it again.
//
// On its first frame it fills the name ("appname"), the version (the platform's
// version name) and the labels of the privacy and feedback buttons ("Privacy",
// "Feedback": the first Text below each button), and connects the privacy, feedback
// and close buttons. The share button carries a MivoShare, which connects itself.
//
// Registered as "MivoAbout". Scene settings, all required: "shareButton" (a Button
// with a MivoShare), "privacyButton", "feedbackButton", "closeButton" (Buttons),
// "appNameText", "appVersionText" (Texts).
class MIVO_EXPORT MivoAbout : public Mivo::platform::scene::Component {
public:
    // The app's setting that holds the feedback mail's address.
    static inline const std::string SETTING_FEEDBACK_ADDRESS = "feedback_address";

    Mivo::platform::scene::Handle<Mivo::platform::ui::Button> shareButton;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Button> privacyButton;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Button> feedbackButton;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Button> closeButton;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> appNameText;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> appVersionText;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void start() override;

    // May come before or after the first frame. A present shareSubject goes to the
    // share button with shareBody (absent or not); an absent one hides the share
    // button and shareBody is ignored. A present privacy or bbs replaces the one
    // held; an absent one keeps it.
    void setAboutParam(const std::optional<std::string>& shareSubject, const std::optional<std::string>& shareBody,
                       const std::optional<std::string>& privacy, const std::optional<std::string>& bbs);

    const std::optional<std::string>& privacy() const { return m_privacy; }
    const std::optional<std::string>& bbs() const { return m_bbs; }

    // The feedback mail's address (the app's setting "feedback_address"); absent when not set or empty.
    static std::optional<std::string> feedbackAddress();

private:
    static inline const std::string TAG = "MivoAbout";

    void onPrivacy();
    void onFeedback();
    void onClose();
    void connect(const Mivo::platform::scene::Handle<Mivo::platform::ui::Button>& button, void (MivoAbout::*handler)());

    std::optional<std::string> m_privacy;
    std::optional<std::string> m_bbs;  // kept for the game; nothing here reads it
};

}  // namespace Mivo
