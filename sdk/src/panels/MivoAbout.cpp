#include <mivo/MivoAbout.h>

#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/MIVOLocalization.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>
#include <mivo/MivoShare.h>

namespace Mivo {
namespace {

using Mivo::platform::scene::Handle;
using Mivo::platform::ui::Button;
using Mivo::platform::ui::Text;

// The first Text below a button (not on the button's own object), depth first.
Text* labelOf(const Handle<Button>& button) {
    const Button* b = button.get();
    if (b == nullptr || b->object() == nullptr) return nullptr;
    for (const Mivo::platform::scene::SceneObject* child : b->object()->children()) {
        if (Text* t = child->getComponentInChildren<Text>()) return t;
    }
    return nullptr;
}

void setText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->setText(value);
}

}  // namespace

void MivoAbout::configure(Mivo::platform::scene::ComponentSettings& s) {
    shareButton = s.component<Button>("shareButton", true);
    privacyButton = s.component<Button>("privacyButton", true);
    feedbackButton = s.component<Button>("feedbackButton", true);
    closeButton = s.component<Button>("closeButton", true);
    appNameText = s.component<Text>("appNameText", true);
    appVersionText = s.component<Text>("appVersionText", true);
    if (const Button* b = shareButton.get(); b != nullptr && b->object()->getComponent<MivoShare>() == nullptr)
        s.error("shareButton: object \"" + b->object()->path() + "\" has no MivoShare");
}

void MivoAbout::start() {
    setText(appNameText, MIVOLocalization::getString("appname"));
    setText(appVersionText, Mivo::platform::services().device.versionName);
    if (Text* t = labelOf(privacyButton)) t->setText(MIVOLocalization::getString("Privacy"));
    if (Text* t = labelOf(feedbackButton)) t->setText(MIVOLocalization::getString("Feedback"));
    connect(privacyButton, &MivoAbout::onPrivacy);
    connect(feedbackButton, &MivoAbout::onFeedback);
    connect(closeButton, &MivoAbout::onClose);
}

void MivoAbout::connect(const Handle<Button>& button, void (MivoAbout::*handler)()) {
    Button* b = button.get();
    if (b == nullptr) return;
    b->addClickHandler([self = handleAs<MivoAbout>(), handler] {
        if (MivoAbout* about = self.get()) (about->*handler)();
    });
}

void MivoAbout::setAboutParam(const std::optional<std::string>& shareSubject,
                              const std::optional<std::string>& shareBody, const std::optional<std::string>& privacy,
                              const std::optional<std::string>& bbs) {
    if (Button* b = shareButton.get()) {
        if (shareSubject) {
            if (auto* share = b->object()->getComponent<MivoShare>()) share->setShareInfo(shareSubject, shareBody);
        } else {
            b->object()->setActive(false);
        }
    }
    if (privacy) m_privacy = privacy;
    if (bbs) m_bbs = bbs;
}

std::optional<std::string> MivoAbout::feedbackAddress() {
    std::optional<std::string> address = Mivo::platform::services().config.get(SETTING_FEEDBACK_ADDRESS);
    if (MIVOUtil::isNullorEmptyString(address)) return std::nullopt;
    return address;
}

void MivoAbout::onPrivacy() {
    if (m_privacy) Mivo::platform::services().app->openUrl(*m_privacy);
}

void MivoAbout::onFeedback() {
    const std::optional<std::string> address = feedbackAddress();
    if (!address) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                          "the app's setting " + SETTING_FEEDBACK_ADDRESS + " is not set: the mail goes without an address");
    }
    MIVOManager::mailString(address, MIVOLocalization::getString("Feedback"), std::nullopt);
}

void MivoAbout::onClose() {
    if (object() != nullptr) object()->setActive(false);
}

}  // namespace Mivo
